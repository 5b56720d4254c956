# Benchmarks of src/platform/.
kalm_bench(platform_bench platform_bench.cpp)
