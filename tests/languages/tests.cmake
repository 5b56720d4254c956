# Tests of src/languages/.
kalm_core_test(languages_tests
    languages/language_config_test.cpp
    languages/language_slots_test.cpp
    languages/text_tables_test.cpp
)
kalm_core_test(languages_captions_tests languages/captions_test.cpp)
