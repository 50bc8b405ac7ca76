// SendMessage of an empty method to 100 script components against calling the same 100 methods through the
// runtime's invoke directly; and GetOrCreateManagedWrapper on an object that has its wrapper against reading the
// strong handle's target. Interleaved: each engine case is followed by its reference.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRuntimeTestSupport.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Transform/Transform.h"

namespace
{
struct MessageFixture
{
    GameObject* go = nullptr;
    std::vector<ManagedObject*> instances;
    ManagedMethod* method = nullptr;
    TextAsset* wrapped = nullptr;
};

const MessageFixture& Fixture()
{
    static const MessageFixture s_Fixture = [] {
        MessageFixture f;
        EnsureObjectModelForTests();
        GameObject::InitializeClass();
        Transform::InitializeClass();
        GetMonoManager().RebuildNativeTypeTables();
        ManagedClass* klass = FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "EmptyReceiver");
        f.method = FindManagedMethodIncludingBases(klass, "Empty", kManagedMethodInstanceOnly);
        f.go = CreateGameObject(CoreString("Receivers"), "Transform", nullptr);
        for (int i = 0; i < 100; ++i)
        {
            Component* component = AddComponentWithType(*f.go, MonoBehaviour::GetClassType(), nullptr, nullptr);
            ManagedObject* instance = CreateManagedObject(klass);
            MonoBehaviour::AttachScriptOnLoad(static_cast<MonoBehaviour*>(component), klass, instance, nullptr);
            f.instances.push_back(instance);
        }
        f.wrapped = static_cast<TextAsset*>(ProduceObject(TextAsset::GetClassType(), TextAsset::GetClassType(), 0,
                                                          kMemBaseObject, kCreateObjectDefault));
        GetOrCreateManagedWrapper(f.wrapped);
        return f;
    }();
    return s_Fixture;
}

void BM_SendMessage_100Scripts(benchmark::State& state)
{
    const MessageFixture& f = Fixture();
    for (auto _ : state)
    {
        // A delivery that reaches nobody would measure nothing.
        if (!SendMessageByName(*f.go, "Empty", nullptr))
        {
            state.SkipWithError("no script received the message");
            break;
        }
    }
}

void BM_RuntimeInvoke_100Methods(benchmark::State& state)
{
    const MessageFixture& f = Fixture();
    for (auto _ : state)
        for (ManagedObject* instance : f.instances)
        {
            ManagedException exception = nullptr;
            benchmark::DoNotOptimize(InvokeManagedMethodRaw(f.method, instance, nullptr, &exception));
        }
}

void BM_GetOrCreateManagedWrapper_Existing(benchmark::State& state)
{
    const MessageFixture& f = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetOrCreateManagedWrapper(f.wrapped));
}

void BM_StrongHandleTarget(benchmark::State& state)
{
    const MessageFixture& f = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.wrapped->GetManagedWrapperHandle().GetTarget());
}

BENCHMARK(BM_SendMessage_100Scripts);
BENCHMARK(BM_RuntimeInvoke_100Methods);
BENCHMARK(BM_GetOrCreateManagedWrapper_Existing);
BENCHMARK(BM_StrongHandleTarget);
BENCHMARK(BM_SendMessage_100Scripts);
BENCHMARK(BM_RuntimeInvoke_100Methods);
BENCHMARK(BM_GetOrCreateManagedWrapper_Existing);
BENCHMARK(BM_StrongHandleTarget);
} // namespace
