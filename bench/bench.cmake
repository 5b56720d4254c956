# Benchmark programs; built, not run by the tests.
kalm_bench(bench_load bench_load.cpp)
