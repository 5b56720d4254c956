# Tests of src/program/.
kalm_core_test(program_tests
    program/command_line_test.cpp
    program/program_folder_test.cpp
)

# The real programs, started without a display.
if(TARGET kalmview)
    kalm_core_test(program_executable_tests program/executable_test.cpp)
    target_compile_definitions(program_executable_tests PRIVATE
        KALM_PROGRAM="$<TARGET_FILE:kalmview>" KALM_IMPORT="$<TARGET_FILE:kalmimport>")
    add_dependencies(program_executable_tests kalmview kalmimport)
endif()
