// The two hot paths of the embedding layer against the runtime's own calls, in one run: string conversion
// (MonoStringToUtf8 against mono_string_to_utf8 plus the free) and invocation (InvokeVoid of an empty static
// method against bare mono_runtime_invoke). The program also prints the runtime's start-up and quit times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "Runtime/Mono/ManagedDomainServices.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoRuntimeTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
ManagedString AsciiString(int64_t length)
{
    return MonoCreateString(std::string(static_cast<size_t>(length), 'x').c_str());
}

void BM_MonoStringToUtf8(benchmark::State& state)
{
    ManagedString string = AsciiString(state.range(0));
    for (auto _ : state)
    {
        CoreString text = MonoStringToUtf8(string);
        benchmark::DoNotOptimize(text.c_str());
    }
}

void BM_RuntimeStringToUtf8AndFree(benchmark::State& state)
{
    ManagedString string = AsciiString(state.range(0));
    for (auto _ : state)
    {
        char* text = gMono.mono_string_to_utf8(ToMono(string));
        benchmark::DoNotOptimize(text);
        gMono.mono_tolvo_g_free(text);
    }
}

ManagedMethod* EmptyMethod()
{
    return FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "InvocationTargets", "Empty");
}

void BM_InvokeVoid(benchmark::State& state)
{
    ManagedMethod* method = EmptyMethod();
    for (auto _ : state)
    {
        ManagedInvocation invocation(method);
        invocation.InvokeVoid();
    }
}

void BM_RuntimeInvoke(benchmark::State& state)
{
    MonoMethod* method = ToMono(EmptyMethod());
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(gMono.mono_runtime_invoke(method, nullptr, nullptr, &exception));
    }
}

// Interleaved: each engine case is followed by the runtime's own call on the same input.
BENCHMARK(BM_MonoStringToUtf8)->Arg(8)->Arg(64)->Arg(256);
BENCHMARK(BM_RuntimeStringToUtf8AndFree)->Arg(8)->Arg(64)->Arg(256);
BENCHMARK(BM_InvokeVoid);
BENCHMARK(BM_RuntimeInvoke);
} // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    if (!StartMonoRuntimeForTests())
    {
        std::fprintf(stderr, "the scripting runtime did not start (TOLVO_MONO_DATA)\n");
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto quitStart = std::chrono::steady_clock::now();
    ShutdownManagedRuntime();
    const auto quit = std::chrono::steady_clock::now();
    std::printf("runtime start-up (load, root domain, three assemblies, cache pass): %.2f ms\n",
                std::chrono::duration<double, std::milli>(started - start).count());
    std::printf("runtime quit (ShutdownManagedRuntime): %.3f ms\n",
                std::chrono::duration<double, std::milli>(quit - quitStart).count());
    benchmark::Shutdown();
    return 0;
}
