# Core sources of dictionary/ (no Qt here).
target_sources(kalmcore PRIVATE
    dictionary/store.cpp
    dictionary/loader.cpp
    dictionary/progress.cpp
)
