# Tests of src/search/.
kalm_core_test(wildcard_test search/wildcard_test.cpp)
kalm_core_test(search_update_reply_tests search/update_reply_test.cpp)
kalm_core_test(search_http_reply_tests search/http_reply_test.cpp)
