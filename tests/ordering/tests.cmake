# Tests of src/ordering/.
kalm_core_test(sort_key_test ordering/sort_key_test.cpp)


