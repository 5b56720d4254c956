# GUI tests of src/search/.
kalm_gui_test(search_update_check_tests search/update_check_test.cpp)
kalm_gui_test(search_update_menu_tests search/update_menu_test.cpp)
kalm_gui_test(search_hostile_server_tests search/hostile_server_test.cpp)
kalm_gui_test(search_dialog_tests search/search_dialog_test.cpp)
