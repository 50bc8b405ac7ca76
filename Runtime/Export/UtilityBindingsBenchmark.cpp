// Random.value from C# against the same xorshift128 written in C#, and property-name identifiers made through
// the binding from C# against zlib's crc32 of the same bytes. Each iteration is a loop of kCallsPerLoop calls;
// items per second are calls per second.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>

#include "Runtime/Export/BindingTestTargets.gen.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
constexpr int32_t kCallsPerLoop = 100000;
const char* const kShortName = "_MainTex";
const char* const kLongName = "_DetailNormalMapScale_SecondaryLayer_Blend_0123456789abcdefghij";

bool StartRuntime()
{
    static const bool s_Started = [] {
        // The test table the binding-call benchmarks of this program also use joins before the start.
        MonoTestBeforeStart() = [] {
            ModuleRegistry::Get().GetBindingsCallbacks().Register(&RegisterBindingTestTargetsBindings);
        };
        return StartMonoRuntimeForTests();
    }();
    return s_Started;
}

void RunLoop(benchmark::State& state, const char* method, const char* name = nullptr)
{
    ManagedMethod* loop = StartRuntime() ? FindManagedMethodInAssembly(kRuntimeTestsAssembly, "TolvoTests",
                                                                       "UtilityBenchmarkLoops", method)
                                         : nullptr;
    if (loop == nullptr)
    {
        state.SkipWithError("the scripting runtime or the loop is missing");
        return;
    }
    for (auto _ : state)
    {
        ManagedInvocation call(loop);
        call.Arguments().AddInt32(kCallsPerLoop);
        if (name != nullptr)
            call.Arguments().AddCString(name);
        ManagedException exception = nullptr;
        benchmark::DoNotOptimize(call.InvokeObject(&exception));
        if (exception != nullptr)
        {
            state.SkipWithError("the loop threw");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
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
