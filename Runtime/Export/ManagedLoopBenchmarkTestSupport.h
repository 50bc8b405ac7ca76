// Benchmark support for the bindings: the runtime started once with the test binding table, and a C# loop of
// the test assembly run per iteration (the loop takes its call count, and optionally a text).
#pragma once

#include <benchmark/benchmark.h>

#include "Runtime/Export/BindingTestTargets.gen.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Startup/ModuleRegistry.h"

inline bool StartBindingBenchmarkRuntime()
{
    static const bool s_Started = [] {
        MonoTestBeforeStart() = [] {
            ModuleRegistry::Get().GetBindingsCallbacks().Register(&RegisterBindingTestTargetsBindings);
        };
        return StartMonoRuntimeForTests();
    }();
    return s_Started;
}

// Items per second are calls per second.
inline void RunManagedLoop(benchmark::State& state, const char* className, const char* method, int32_t calls,
                           const char* text = nullptr)
{
    ManagedMethod* loop = StartBindingBenchmarkRuntime()
                              ? FindManagedMethodInAssembly(kRuntimeTestsAssembly, "TolvoTests", className, method)
                              : nullptr;
    if (loop == nullptr)
    {
        state.SkipWithError("the scripting runtime or the loop is missing");
        return;
    }
    for (auto _ : state)
    {
        ManagedInvocation call(loop);
        call.Arguments().AddInt32(calls);
        if (text != nullptr)
            call.Arguments().AddCString(text);
        ManagedException exception = nullptr;
        benchmark::DoNotOptimize(call.InvokeObject(&exception));
        if (exception != nullptr)
        {
            state.SkipWithError("the loop threw");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * calls);
}
