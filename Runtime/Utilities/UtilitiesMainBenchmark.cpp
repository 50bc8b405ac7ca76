// The entry point of the Utilities benchmark program, shared by every *Benchmark.cpp of this folder.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
