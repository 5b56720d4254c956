# Tests of src/dictionary/.
kalm_core_test(record_codec_test dictionary/record_codec_test.cpp)
kalm_core_test(loader_test dictionary/loader_test.cpp)
kalm_core_test(progress_test dictionary/progress_test.cpp)
