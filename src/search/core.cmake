# Core sources of search/ (no Qt here).
target_sources(kalmcore PRIVATE
    search/wildcard.cpp
)
