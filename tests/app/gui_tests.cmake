# Window tests of src/app/ (QtTest, headless).
kalm_gui_test(app_list_menu_tests app/list_menu_test.cpp)
