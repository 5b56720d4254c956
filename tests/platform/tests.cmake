# Tests of src/platform/.
kalm_core_test(prev_inst_block_test platform/prev_inst_block_test.cpp)
