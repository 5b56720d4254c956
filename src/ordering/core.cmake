# Core sources of ordering/ (no Qt here).
target_sources(kalmcore PRIVATE
    ordering/order_check.cpp
    ordering/load_logs.cpp
)
