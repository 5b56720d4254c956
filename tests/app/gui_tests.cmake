# Window tests of src/app/ (QtTest, headless).
kalm_gui_test(app_list_menu_tests app/list_menu_test.cpp)
kalm_gui_test(app_fault_tests app/fault_test.cpp)
kalm_gui_test(app_outside_text_tests app/outside_text_test.cpp)
kalm_gui_test(app_termination_tests app/termination_test.cpp)
add_dependencies(app_termination_tests kalmview)
kalm_gui_test(app_window_robustness_tests app/window_robustness_test.cpp)
