# Tests of src/app/.
kalm_core_test(app_tests
    app/app_files_test.cpp
    app/identity_test.cpp
    app/settings_test.cpp
)
kalm_core_test(app_word_list_tests app/word_list_test.cpp)
kalm_core_test(app_learner_tests
    app/grammar_lines_test.cpp
    app/learner_choices_test.cpp
    app/word_history_test.cpp
)
