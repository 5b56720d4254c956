# Core sources of import/ (no Qt here): the dictd and FreeDict readers and their records.
find_package(ZLIB REQUIRED)
target_sources(kalmcore PRIVATE
    import/dict_data.cpp
    import/dictd_index.cpp
    import/freedict_entry.cpp
    import/freedict_import.cpp
    import/freedict_records.cpp
)
target_link_libraries(kalmcore PUBLIC ZLIB::ZLIB)
