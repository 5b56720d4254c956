# Core sources of ordering/ (no Qt here).
target_sources(kalmcore PRIVATE
    ordering/sort_key.cpp
    ordering/load_logs.cpp
)
