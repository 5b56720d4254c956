# Core sources of program/ and lists/ (no Qt here).
target_sources(kalmcore PRIVATE
    program/about_text.cpp
    program/app_files.cpp
    program/identity.cpp
    lists/word_list.cpp
)
