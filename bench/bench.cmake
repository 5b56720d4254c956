# Benchmarks of src/platform/.
kalm_bench(platform_bench platform_bench.cpp)
# Loading, sorting and writing back a data file, against sort(1).
kalm_bench(bench_load bench_load.cpp)
