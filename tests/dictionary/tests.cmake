# Tests of src/dictionary/.
kalm_core_test(record_codec_test dictionary/record_codec_test.cpp)
kalm_core_test(loader_test dictionary/loader_test.cpp)
kalm_core_test(progress_test dictionary/progress_test.cpp)
kalm_core_test(delimited_text_test dictionary/delimited_text_test.cpp)
kalm_core_test(table_import_test dictionary/table_import_test.cpp)
kalm_core_test(sample_data_test dictionary/sample_data_test.cpp)
