# Tests of src/app/.
kalm_core_test(app_tests
    program/app_files_test.cpp
    program/identity_test.cpp
    program/settings_test.cpp
)
kalm_core_test(app_word_list_tests lists/word_list_test.cpp)
