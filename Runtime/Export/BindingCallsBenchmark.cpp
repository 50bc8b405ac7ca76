// An empty internal call and a Vector3 `_Injected` call made from C#, three ways to the same native functions:
// through the generated wrappers, registered by hand as bare internal calls, and imported through P/Invoke.
// Each benchmark iteration runs a C# loop of kCallsPerLoop calls; items per second are calls per second.
#include <benchmark/benchmark.h>

#include "Runtime/Export/BindingTestSupport.h"
#include "Runtime/Export/ManagedLoopBenchmarkTestSupport.h"

namespace
{
constexpr int32_t kCallsPerLoop = 100000;

bool StartRuntime()
{
    static const bool s_Started = [] {
        if (!StartBindingBenchmarkRuntime())
            return false;
        // The bare host's registrations: the plain functions themselves, no wrapper (before their first call).
        RegisterInternalCall("TolvoTests.BareCalls::Empty", reinterpret_cast<const void*>(&BindingBenchEmpty));
        RegisterInternalCall("TolvoTests.BareCalls::Add_Injected", reinterpret_cast<const void*>(&BindingBenchAdd));
        return true;
    }();
    return s_Started;
}

void RunLoop(benchmark::State& state, const char* method)
{
    if (!StartRuntime())
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    RunManagedLoop(state, "CallLoops", method, kCallsPerLoop);
}

void EmptyGenerated(benchmark::State& state) { RunLoop(state, "GeneratedEmpty"); }
void EmptyBare(benchmark::State& state) { RunLoop(state, "BareEmpty"); }
void EmptyPInvoke(benchmark::State& state) { RunLoop(state, "PInvokeEmpty"); }
void Vector3Generated(benchmark::State& state) { RunLoop(state, "GeneratedAdd"); }
void Vector3Bare(benchmark::State& state) { RunLoop(state, "BareAdd"); }
void Vector3PInvoke(benchmark::State& state) { RunLoop(state, "PInvokeAdd"); }
} // namespace

// Interleaved, so that each comparison runs next to the other two under the same machine load.
BENCHMARK(EmptyGenerated);
BENCHMARK(EmptyBare);
BENCHMARK(EmptyPInvoke);
BENCHMARK(Vector3Generated);
BENCHMARK(Vector3Bare);
BENCHMARK(Vector3PInvoke);
BENCHMARK_MAIN();
