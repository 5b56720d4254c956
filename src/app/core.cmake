# Core sources of app/ (no Qt here).
target_sources(kalmcore PRIVATE
)
