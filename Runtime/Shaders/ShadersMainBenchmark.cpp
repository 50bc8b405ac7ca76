// The entry point of the Shaders benchmark program, shared by every *Benchmark.cpp of this folder.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
