# Benchmark programs (built, not run by the tests).
kalm_bench(bench_codec bench_codec.cpp)
