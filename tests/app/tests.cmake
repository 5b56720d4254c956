# Tests of src/app/.
kalm_core_test(app_word_list_tests app/word_list_test.cpp)
