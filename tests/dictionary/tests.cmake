# Tests of src/dictionary/.
kalm_core_test(record_codec_test dictionary/record_codec_test.cpp)
