# Benchmark programs (built, not run by the tests).
kalm_bench(platform_bench platform_bench.cpp)
kalm_bench(bench_codec bench_codec.cpp)
# Loading, sorting and writing back a data file, against sort(1).
kalm_bench(bench_load bench_load.cpp)
# The windows' start-up and word-list timings; a Qt program, run by hand.
if(TARGET kalmgui)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    add_executable(gui_bench gui_bench.cpp)
    target_link_libraries(gui_bench PRIVATE kalmgui Qt6::Test)
    target_include_directories(gui_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endif()
