// Building the script caches of 1,000 generated script classes (kind, every slot and engine message looked up
// and checked, default execution order), reported as classes per second. Each iteration builds all of them
// and frees them again, so every build is a first one. Argument 1 passes an execution order, which skips the
// managed default-order query: the difference is that query's share.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Mono/MonoRuntimeTestSupport.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
constexpr const char* kGeneratedScriptsAssembly = "TolvoGeneratedScripts.dll";
constexpr int kGeneratedClassCount = 1000;

// Listed before the runtime starts, whichever benchmark starts it.
const bool s_Listed = [] {
    MonoTestExtraAssemblies().push_back({kGeneratedScriptsAssembly, 16});
    return true;
}();

const std::vector<ManagedClass*>& GeneratedClasses()
{
    static const std::vector<ManagedClass*> s_Classes = [] {
        std::vector<ManagedClass*> classes;
        EnsureObjectModelForTests();
        if (!StartMonoRuntimeForTests())
            return classes;
        for (int i = 0; i < kGeneratedClassCount; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "Script%04d", i);
            if (ManagedClass* klass = FindManagedClass(kGeneratedScriptsAssembly, "TolvoGenerated", name))
                classes.push_back(klass);
        }
        return classes;
    }();
    return s_Classes;
}

void BM_BuildScriptCaches_1000Classes(benchmark::State& state)
{
    (void)s_Listed;
    const std::vector<ManagedClass*>& classes = GeneratedClasses();
    if (classes.size() != static_cast<size_t>(kGeneratedClassCount))
    {
        state.SkipWithError("the generated script classes did not load");
        return;
    }
    const int32_t order = static_cast<int32_t>(state.range(0));
    std::vector<MonoScriptCache*> caches(classes.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < classes.size(); ++i)
        {
            caches[i] = GetOrCreateScriptCache(classes[i], nullptr, order);
            AddScriptCacheReference(caches[i]);
        }
        benchmark::DoNotOptimize(caches.data());
        state.PauseTiming();
        // The registry lets a cache go once only it holds it: each release here frees one.
        for (MonoScriptCache* cache : caches)
            ReleaseScriptCache(cache);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGeneratedClassCount);
}

BENCHMARK(BM_BuildScriptCaches_1000Classes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
