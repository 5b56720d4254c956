# Tests of tools/ (kalmimport's command line and file handling) and its builder in the core.
kalm_core_test(table_import_test tools/table_import_test.cpp)
target_link_libraries(table_import_test PRIVATE kalmimport_tool)
