# Core sources of platform/ (no Qt here).
target_sources(kalmcore PRIVATE
    platform/prev_inst_block.cpp
)
