# Core sources of platform/ (no Qt here).
target_sources(kalmcore PRIVATE
    platform/codepage.cpp
    platform/errors.cpp
    platform/file_lock.cpp
    platform/int_conv.cpp
    platform/prev_inst_block.cpp
    platform/profile.cpp
    platform/text_file.cpp
)
