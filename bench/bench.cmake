# Benchmark programs (built, not run by the tests).
kalm_bench(platform_bench platform_bench.cpp)
kalm_bench(bench_codec bench_codec.cpp)
# Loading, sorting and writing back a data file, against sort(1).
kalm_bench(bench_load bench_load.cpp)
# The windows' start-up and word-list timings; a Qt program, run by hand.
if(TARGET kalmgui)
    add_executable(gui_bench gui_bench.cpp)
    target_link_libraries(gui_bench PRIVATE kalmgui)
    target_include_directories(gui_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endif()
# kalmimport on a FreeDict dictionary against zcat | sort, and on a generated table.
if(TARGET kalmimport)
    add_executable(bench_freedict bench_freedict.cpp)
    target_link_libraries(bench_freedict PRIVATE kalmcore)
    target_compile_definitions(bench_freedict PRIVATE
        KALM_IMPORT_PROGRAM="$<TARGET_FILE:kalmimport>"
        KALM_SAMPLE_DATA_DIR="${PROJECT_SOURCE_DIR}/data/sample")
    add_dependencies(bench_freedict kalmimport)
endif()
