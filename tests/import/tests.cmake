# Tests of src/import/.
find_package(ZLIB REQUIRED)
kalm_core_test(dictd_test import/dictd_test.cpp)
target_link_libraries(dictd_test PRIVATE ZLIB::ZLIB)
kalm_core_test(freedict_entry_test import/freedict_entry_test.cpp)
kalm_core_test(freedict_import_test import/freedict_import_test.cpp)
target_link_libraries(freedict_import_test PRIVATE kalmimport_tool)
