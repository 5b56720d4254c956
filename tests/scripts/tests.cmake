# Tests of scripts/.
add_test(NAME scripts_refresh_portable
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/refresh_portable_test.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(scripts_refresh_portable PROPERTIES LABELS core)
