# Core sources of languages/ (no Qt here).
target_sources(kalmcore PRIVATE
    languages/captions.cpp
    languages/language_config.cpp
    languages/language_slots.cpp
    languages/learner_captions.cpp
    languages/text_tables.cpp
)
