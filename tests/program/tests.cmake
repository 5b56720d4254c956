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

# The installed program: the install tree, and an installed copy used by another user.
if(TARGET kalmview)
    foreach(mode tree per-user)
        add_test(NAME program_install_${mode}
            COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/program/install_test.sh ${mode}
                    ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${CMAKE_COMMAND})
        set_tests_properties(program_install_${mode} PROPERTIES
            LABELS gui SKIP_RETURN_CODE 77 RUN_SERIAL ON)
    endforeach()
endif()
