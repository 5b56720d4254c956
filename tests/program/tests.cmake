# Tests of src/program/.
kalm_core_test(program_tests
    program/command_line_test.cpp
    program/program_folder_test.cpp
)
