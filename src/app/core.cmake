# Core sources of app/ (no Qt here).
target_sources(kalmcore PRIVATE
    app/about_text.cpp
    app/app_files.cpp
    app/identity.cpp
    app/window_placement.cpp
    app/word_list.cpp
)
