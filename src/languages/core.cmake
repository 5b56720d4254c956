# Core sources of languages/ (no Qt here).
target_sources(kalmcore PRIVATE
    languages/captions.cpp
)
