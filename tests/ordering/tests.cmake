# Tests of src/ordering/.
kalm_core_test(sort_key_test ordering/sort_key_test.cpp)
kalm_core_test(order_check_test ordering/order_check_test.cpp)
kalm_core_test(load_logs_test ordering/load_logs_test.cpp)
kalm_core_test(write_back_test ordering/write_back_test.cpp)
