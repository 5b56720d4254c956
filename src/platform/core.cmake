# Core sources of platform/ (no Qt here).
target_sources(kalmcore PRIVATE
)
