# Benchmark programs (built, not run by the tests).
kalm_bench(platform_bench platform_bench.cpp)
kalm_bench(bench_codec bench_codec.cpp)
