# GUI-side sources of platform/ (Qt).
target_sources(kalmgui PRIVATE
    platform/prev_inst.h
    platform/prev_inst.cpp
    platform/plain_text.h
    platform/plain_text.cpp
)
