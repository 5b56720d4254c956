# Tests of src/study/.
kalm_core_test(study_list_tests study/study_list_test.cpp)
kalm_core_test(study_export_tests study/export_formats_test.cpp study/export_arguments_test.cpp)
