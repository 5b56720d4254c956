# Core sources of app/ (no Qt here).
target_sources(kalmcore PRIVATE
    app/about_text.cpp
    app/app_files.cpp
    app/entry_reading.cpp
    app/grammar_lines.cpp
    app/identity.cpp
    app/language_choice.cpp
    app/menu_mnemonic.cpp
    app/word_history.cpp
    app/word_list.cpp
    app/zoom.cpp
)
