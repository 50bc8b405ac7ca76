// The entry point of the Serialize benchmark program, shared by every *Benchmark.cpp of the area.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
