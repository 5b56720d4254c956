# Tests of src/languages/.
kalm_core_test(languages_captions_tests languages/captions_test.cpp)
