# Tests of src/search/.
kalm_core_test(wildcard_test search/wildcard_test.cpp)
