# Core sources of dictionary/ (no Qt here).
target_sources(kalmcore PRIVATE
    dictionary/record_codec.cpp
    dictionary/store.cpp
    dictionary/loader.cpp
    dictionary/progress.cpp
)
