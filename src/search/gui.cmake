# Window sources of search/.
target_sources(kalmgui PRIVATE
    search/search_dialog.cpp
    search/update_check.cpp
)
