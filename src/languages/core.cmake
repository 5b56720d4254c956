# Core sources of languages/ (no Qt here).
target_sources(kalmcore PRIVATE
    languages/builtin_texts.cpp
    languages/captions.cpp
    languages/language_config.cpp
    languages/language_slots.cpp
    languages/text_tables.cpp
)
