# Window tests of src/app/ (QtTest, headless).
kalm_gui_test(app_list_menu_tests app/list_menu_test.cpp)
kalm_gui_test(app_fault_tests app/fault_test.cpp)
kalm_gui_test(search_update_menu_tests app/update_menu_test.cpp)
