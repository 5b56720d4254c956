# Tests of src/dictionary/.
kalm_core_test(record_codec_test dictionary/record_codec_test.cpp)
kalm_core_test(loader_test dictionary/loader_test.cpp)
kalm_core_test(progress_test dictionary/progress_test.cpp)
kalm_core_test(delimited_text_test dictionary/delimited_text_test.cpp)
kalm_core_test(sample_data_test dictionary/sample_data_test.cpp)
kalm_core_test(hostile_files_test dictionary/hostile_files_test.cpp)
target_link_libraries(sample_data_test PRIVATE kalmimport_tool)
