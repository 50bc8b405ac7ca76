// Script Update calls through the Update behaviour manager against a bare host calling mono_runtime_invoke on
// the same methods and instances (1,000 and 10,000 behaviours with an empty Update), and the method cache's
// FindMethod against a std::unordered_map keyed by the same (class, name) pairs, in one run.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoRuntimeTestSupport.h"
#include "Runtime/Mono/ScriptMethodCache.h"
#include "Runtime/Mono/ScriptMethodTable.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int kMaxBehaviours = 10000;

struct UpdateFixture
{
    std::vector<GameObject*> objects;
    std::vector<MonoBehaviour*> behaviours;
    int active = 0;
};

UpdateFixture& Fixture()
{
    static UpdateFixture s_Fixture = [] {
        UpdateFixture f;
        EnsureObjectModelForTests();
        GameObject::InitializeClass();
        Behaviour::InitializeClass();
        Transform::InitializeClass();
        ManagedClass* klass = FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "EmptyUpdateScript");
        for (int i = 0; i < kMaxBehaviours; ++i)
        {
            GameObject* go = CreateGameObject(CoreString("Updated"), "Transform", nullptr);
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(ProduceObject(
                MonoBehaviour::GetClassType(), MonoBehaviour::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
            behaviour->AssignScriptByClass(klass);
            go->AppendComponent(behaviour);
            f.objects.push_back(go);
            f.behaviours.push_back(behaviour);
        }
        f.active = kMaxBehaviours;
        return f;
    }();
    return s_Fixture;
}

// Exactly the first count behaviours registered (the others' objects inactive).
UpdateFixture& Activate(int count)
{
    UpdateFixture& f = Fixture();
    for (int i = 0; i < kMaxBehaviours; ++i)
    {
        const bool want = i < count;
        if (f.objects[static_cast<size_t>(i)]->IsSelfActive() != want)
            f.objects[static_cast<size_t>(i)]->SetActive(want);
    }
    f.active = count;
    return f;
}

void BM_UpdateThroughBehaviourManager(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Activate(count);
    BehaviourManager& manager = GetUpdateBehaviourManager();
    for (auto _ : state)
        manager.Update();
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_BareRuntimeInvoke(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    UpdateFixture& f = Activate(count);
    std::vector<std::pair<MonoMethod*, MonoObject*>> calls;
    for (int i = 0; i < count; ++i)
    {
        MonoBehaviour* behaviour = f.behaviours[static_cast<size_t>(i)];
        calls.emplace_back(ToMono(behaviour->GetMethod(kScriptUpdate)), ToMono(behaviour->GetInstance()));
    }
    for (auto _ : state)
    {
        for (const auto& call : calls)
        {
            MonoObject* exception = nullptr;
            benchmark::DoNotOptimize(gMono.mono_runtime_invoke(call.first, call.second, nullptr, &exception));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// 16 classes x 32 names, every key present.
struct LookupKeys
{
    std::vector<std::pair<ManagedClass*, std::string>> keys;
};

const LookupKeys& Keys()
{
    static const LookupKeys s_Keys = [] {
        LookupKeys k;
        for (uintptr_t c = 0; c < 16; ++c)
            for (int n = 0; n < 32; ++n)
                k.keys.emplace_back(reinterpret_cast<ManagedClass*>(0x10000 + c * 0x240),
                                    "OnMessageNumber" + std::to_string(n));
        return k;
    }();
    return s_Keys;
}

ManagedMethod* FakeLookup(ManagedClass* klass, const char* name)
{
    return reinterpret_cast<ManagedMethod*>(reinterpret_cast<uintptr_t>(klass) + name[15]);
}

struct PairHash
{
    size_t operator()(const std::pair<ManagedClass*, std::string>& key) const
    {
        return std::hash<const void*>()(key.first) * 31 + std::hash<std::string>()(key.second);
    }
};

void BM_ScriptMethodCacheFindMethod(benchmark::State& state)
{
    ScriptMethodCache cache;
    cache.SetLookup(&FakeLookup);
    const LookupKeys& k = Keys();
    for (const auto& key : k.keys)
        cache.FindMethod(key.first, key.second.c_str());
    for (auto _ : state)
        for (const auto& key : k.keys)
            benchmark::DoNotOptimize(cache.FindMethod(key.first, key.second.c_str()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(k.keys.size()));
}

void BM_UnorderedMapFind(benchmark::State& state)
{
    std::unordered_map<std::pair<ManagedClass*, std::string>, ManagedMethod*, PairHash> map;
    const LookupKeys& k = Keys();
    for (const auto& key : k.keys)
        map.emplace(key, FakeLookup(key.first, key.second.c_str()));
    for (auto _ : state)
        for (const auto& key : k.keys)
            benchmark::DoNotOptimize(map.find(key)->second);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(k.keys.size()));
}

// Interleaved: each engine case is followed by its reference on the same input.
BENCHMARK(BM_UpdateThroughBehaviourManager)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRuntimeInvoke)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateThroughBehaviourManager)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRuntimeInvoke)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptMethodCacheFindMethod);
BENCHMARK(BM_UnorderedMapFind);
} // namespace
