# Tests of src/search/.
kalm_core_test(update_reply_test search/update_reply_test.cpp)
