# Tests of src/platform/.
kalm_core_test(platform_int_conv_tests platform/int_conv_test.cpp)
kalm_core_test(platform_text_file_tests platform/text_file_test.cpp)
kalm_core_test(platform_profile_tests platform/profile_test.cpp)
kalm_core_test(platform_codepage_tests platform/codepage_test.cpp)
kalm_core_test(platform_prev_inst_block_tests platform/prev_inst_block_test.cpp)
