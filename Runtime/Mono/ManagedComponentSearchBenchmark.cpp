// GetComponentByManagedType on an object with eight components against the object model's own query plus a
// strong-handle read, for an engine class and for a script class in one run; and one class-cache load pass
// (the engine table's lookups and the registry's slots).
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedClassCacheRegistry.h"
#include "Runtime/Mono/ManagedClassHandles.h"
#include "Runtime/Mono/ManagedComponentSearch.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRuntimeTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Transform/Transform.h"

namespace
{
TestClassRegistration s_MonoBehaviourRegistration([] { MonoBehaviour::RegisterClass("Core"); });

struct SearchFixture
{
    GameObject* go = nullptr;
    ManagedObject* engineType = nullptr; // TolvoEngine.MonoBehaviour: the second component matches
    ManagedObject* scriptType = nullptr; // the last of seven scripts matches
};

// A Transform and seven script components, the last of another class.
const SearchFixture& Fixture()
{
    static const SearchFixture s_Fixture = [] {
        SearchFixture f;
        EnsureObjectModelForTests();
        GameObject::InitializeClass();
        Transform::InitializeClass();
        GetMonoManager().RebuildNativeTypeTables();
        f.go = CreateGameObject(CoreString("Searched"), "Transform", nullptr);
        for (int i = 0; i < 7; ++i)
        {
            ManagedClass* klass = FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace,
                                                   i == 6 ? "MarkedScript" : "PlainScript");
            Component* component = AddComponentWithType(*f.go, MonoBehaviour::GetClassType(), nullptr, nullptr);
            MonoBehaviour::AttachScriptOnLoad(static_cast<MonoBehaviour*>(component), klass,
                                              CreateManagedObject(klass), nullptr);
        }
        f.engineType = MonoGetSystemTypeObject(FindManagedClass(kCoreModuleAssembly, "TolvoEngine", "MonoBehaviour"));
        f.scriptType =
            MonoGetSystemTypeObject(FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "MarkedScript"));
        return f;
    }();
    return s_Fixture;
}

void BM_GetComponentByManagedType_EngineClass(benchmark::State& state)
{
    const SearchFixture& f = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetComponentByManagedType(f.go, f.engineType));
}

void BM_QueryComponentByTypeAndHandle(benchmark::State& state)
{
    const SearchFixture& f = Fixture();
    const Type* type = MonoBehaviour::GetClassType();
    for (auto _ : state)
    {
        Component* component = f.go->QueryComponentByType(type);
        benchmark::DoNotOptimize(component->GetManagedWrapperHandle().GetTarget());
    }
}

void BM_GetComponentByManagedType_ScriptClass(benchmark::State& state)
{
    const SearchFixture& f = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetComponentByManagedType(f.go, f.scriptType));
}

// One load pass: the 317 engine-table lookups and every registry slot (the core module's 158 among them).
void BM_ClassCacheLoadPass(benchmark::State& state)
{
    // The handles' unit registers its slots at start-up; reading one keeps it in the program.
    benchmark::DoNotOptimize(GetManagedClassHandle(kManagedClass_Core_Object).m_Class);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ManagedClassCacheRegistry* registry = GetManagedClassCacheRegistry();
    for (auto _ : state)
    {
        BuildEngineManagedClasses();
        registry->LoadAll();
    }
    state.counters["slots"] = static_cast<double>(registry->GetEntryCount());
}

BENCHMARK(BM_GetComponentByManagedType_EngineClass);
BENCHMARK(BM_QueryComponentByTypeAndHandle);
BENCHMARK(BM_GetComponentByManagedType_ScriptClass);
BENCHMARK(BM_QueryComponentByTypeAndHandle);
BENCHMARK(BM_ClassCacheLoadPass)->Unit(benchmark::kMicrosecond);
} // namespace
