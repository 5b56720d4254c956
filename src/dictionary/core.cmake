# Core sources of dictionary/ (no Qt here).
target_sources(kalmcore PRIVATE
    dictionary/delimited_text.cpp
    dictionary/loader.cpp
    dictionary/progress.cpp
    dictionary/record_codec.cpp
    dictionary/record_collection.cpp
    dictionary/store.cpp
    dictionary/table_import.cpp
)
