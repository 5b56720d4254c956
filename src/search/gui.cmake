# GUI-side sources of search/ (Qt).
target_sources(kalmgui PRIVATE
    search/update_check.h
    search/update_check.cpp
)
