# Window tests of src/app/ (QtTest, headless).
kalm_gui_test(app_list_menu_tests app/list_menu_test.cpp)
kalm_gui_test(app_fault_tests app/fault_test.cpp)
if(TARGET kalm_icons)
    kalm_gui_test(app_icon_tests app/icon_test.cpp)
    target_compile_definitions(app_icon_tests PRIVATE
        KALM_ICON_DIR="${PROJECT_BINARY_DIR}/packaging/icons")
    add_dependencies(app_icon_tests kalm_icons)
endif()
