# Core sources of app/ (no Qt here).
target_sources(kalmcore PRIVATE
    app/about_text.cpp
    app/word_list.cpp
)
