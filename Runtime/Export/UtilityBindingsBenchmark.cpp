// Random.value from C# against the same xorshift128 written in C#, and property-name identifiers made through
// the binding from C# against zlib's crc32 of the same bytes. Each iteration is a loop of kCallsPerLoop calls;
// items per second are calls per second.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>

#include "Runtime/Export/ManagedLoopBenchmarkTestSupport.h"

namespace
{
constexpr int32_t kCallsPerLoop = 100000;
const char* const kShortName = "_MainTex";
const char* const kLongName = "_DetailNormalMapScale_SecondaryLayer_Blend_0123456789abcdefghij";

void RunLoop(benchmark::State& state, const char* method, const char* name = nullptr)
{
    RunManagedLoop(state, "UtilityBenchmarkLoops", method, kCallsPerLoop, name);
}

void ZlibLoop(benchmark::State& state, const char* name)
{
    const size_t length = std::strlen(name);
    for (auto _ : state)
    {
        uLong id = 0;
        for (int32_t i = 0; i < kCallsPerLoop; ++i)
        {
            benchmark::DoNotOptimize(name);
            id ^= crc32(0L, reinterpret_cast<const Bytef*>(name), static_cast<uInt>(length));
        }
        benchmark::DoNotOptimize(id);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void RandomValueEngine(benchmark::State& state) { RunLoop(state, "EngineRandomLoop"); }
void RandomValueManagedXorshift(benchmark::State& state) { RunLoop(state, "ManagedRandomLoop"); }
void PropertyNameShortBinding(benchmark::State& state) { RunLoop(state, "PropertyNameLoop", kShortName); }
void PropertyNameShortZlib(benchmark::State& state) { ZlibLoop(state, kShortName); }
void PropertyNameLongBinding(benchmark::State& state) { RunLoop(state, "PropertyNameLoop", kLongName); }
void PropertyNameLongZlib(benchmark::State& state) { ZlibLoop(state, kLongName); }
} // namespace

// Interleaved: each comparison runs next to its reference under the same machine load.
BENCHMARK(RandomValueEngine);
BENCHMARK(RandomValueManagedXorshift);
BENCHMARK(PropertyNameShortBinding);
BENCHMARK(PropertyNameShortZlib);
BENCHMARK(PropertyNameLongBinding);
BENCHMARK(PropertyNameLongZlib);
