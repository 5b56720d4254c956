# Window tests of the study commands (QtTest, headless) and of the window-less export.
kalm_gui_test(study_window_tests study/study_window_test.cpp)
kalm_gui_test(study_command_line_tests study/command_line_test.cpp)
