# Benchmark programs (built, not run by the tests).
kalm_bench(platform_bench platform_bench.cpp)
kalm_bench(bench_codec bench_codec.cpp)
# Loading, sorting and writing back a data file, against sort(1).
kalm_bench(bench_load bench_load.cpp)
