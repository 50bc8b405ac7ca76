// Interning names that already exist and reading names back: the property-name registry (sorted map under a
// spinning reader/writer word) against std::unordered_map<std::string, int> behind a std::shared_mutex, with
// 1 and 8 threads. Also the registry's start: building the built-in tables and replaying the queue of
// declarations made before main.
#include <benchmark/benchmark.h>

#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/StartupPropertyNames.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// The declared names and a few hundred more, as a loaded scene would hold.
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const char* text : kStartupPropertyNameTexts)
        names.emplace_back(text);
    for (int i = 0; i < 300; ++i)
        names.push_back("_SceneProperty" + std::to_string(i));
    return names;
}

const std::vector<std::string>& SharedNames()
{
    static const std::vector<std::string> s_Names = Names();
    return s_Names;
}

// Every benchmark thread calls this before its loop; the others wait until the first has started it.
void StartRegistry()
{
    static std::once_flag s_Once;
    std::call_once(s_Once, [] {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        for (const std::string& name : SharedNames())
            PropertyNameToID(name.c_str());
    });
}

struct ReferenceRegistry
{
    std::shared_mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;

    int Intern(const char* name)
    {
        {
            std::shared_lock<std::shared_mutex> lock(mutex);
            const auto found = ids.find(name);
            if (found != ids.end())
                return found->second;
        }
        std::unique_lock<std::shared_mutex> lock(mutex);
        const auto inserted = ids.emplace(name, static_cast<int>(names.size()));
        if (inserted.second)
            names.emplace_back(name);
        return inserted.first->second;
    }
    const char* Name(int id)
    {
        std::shared_lock<std::shared_mutex> lock(mutex);
        return id >= 0 && static_cast<size_t>(id) < names.size() ? names[static_cast<size_t>(id)].c_str() : "<noninit>";
    }
};

ReferenceRegistry& SharedReference()
{
    static ReferenceRegistry* s_Reference = [] {
        ReferenceRegistry* reference = new ReferenceRegistry();
        for (const std::string& name : SharedNames())
            reference->Intern(name.c_str());
        return reference;
    }();
    return *s_Reference;
}

void BM_FastPropertyNameSetExisting(benchmark::State& state)
{
    StartRegistry();
    const std::vector<std::string>& names = SharedNames();
    size_t i = static_cast<size_t>(state.thread_index()) * 37;
    FastPropertyName name;
    for (auto _ : state)
    {
        name.SetName(names[i % names.size()].c_str());
        benchmark::DoNotOptimize(name.index);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ReferenceInternExisting(benchmark::State& state)
{
    ReferenceRegistry& reference = SharedReference();
    const std::vector<std::string>& names = SharedNames();
    size_t i = static_cast<size_t>(state.thread_index()) * 37;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(reference.Intern(names[i % names.size()].c_str()));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FastPropertyNameGetName(benchmark::State& state)
{
    StartRegistry();
    const int32_t count = static_cast<int32_t>(SharedNames().size());
    int32_t i = state.thread_index() * 37;
    for (auto _ : state)
    {
        FastPropertyName name;
        name.index = i % count;
        benchmark::DoNotOptimize(name.GetName());
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ReferenceGetName(benchmark::State& state)
{
    ReferenceRegistry& reference = SharedReference();
    const int count = static_cast<int>(SharedNames().size());
    int i = state.thread_index() * 37;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(reference.Name(i % count));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// Known names by text, one thread: PropertyNameToID against a plain std::unordered_map<std::string, int>.
void BM_PropertyNameToID(benchmark::State& state)
{
    StartRegistry();
    const std::vector<std::string>& names = SharedNames();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(PropertyNameToID(names[i].c_str()));
        i = i + 1 == names.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_UnorderedMapNameLookup(benchmark::State& state)
{
    const std::vector<std::string>& names = SharedNames();
    std::unordered_map<std::string, int> ids;
    for (const std::string& name : names)
        ids.emplace(name, static_cast<int>(ids.size()));
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ids.find(names[i])->second);
        i = i + 1 == names.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

// One runtime start and clean-up: every start-up record of this program, the replay of the 212 declarations
// among them.
void BM_RegistryStartAndCleanup(benchmark::State& state)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    for (auto _ : state)
    {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}
} // namespace

BENCHMARK(BM_FastPropertyNameSetExisting)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_ReferenceInternExisting)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_FastPropertyNameGetName)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_ReferenceGetName)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_PropertyNameToID);
BENCHMARK(BM_UnorderedMapNameLookup);
BENCHMARK(BM_RegistryStartAndCleanup);
