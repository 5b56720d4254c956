# Window tests of src/app/ (QtTest, headless).
kalm_gui_test(app_list_menu_tests app/list_menu_test.cpp)
kalm_gui_test(app_fault_tests app/fault_test.cpp)
kalm_gui_test(app_learner_window_tests app/learner_window_test.cpp)
