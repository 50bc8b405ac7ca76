// 100,000 transform.position get/set pairs from C#: through the Transform bindings to the engine transform,
// against the same two internal calls registered to bare functions that copy 12 bytes. Each iteration runs the
// C# loop once; items per second are get/set pairs per second.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Export/BindingTestTargets.gen.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoRuntimeTestSupport.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr int32_t kPairsPerLoop = 100000;

float g_BarePosition[3] = {0.0f, 0.0f, 0.0f};

void BareGetPosition(ManagedObject*, Vector3f* value)
{
    std::memcpy(value, g_BarePosition, sizeof(g_BarePosition));
}

void BareSetPosition(ManagedObject*, const Vector3f* value)
{
    std::memcpy(g_BarePosition, value, sizeof(g_BarePosition));
}

// The runtime with the bare registrations, and one GameObject whose Transform both loops move.
ManagedObject* TransformWrapper()
{
    static ManagedObject* s_Wrapper = [] () -> ManagedObject* {
        MonoTestBeforeStart() = [] {
            ModuleRegistry::Get().GetBindingsCallbacks().Register(&RegisterBindingTestTargetsBindings);
        };
        if (!StartMonoRuntimeForTests())
            return nullptr;
        RegisterInternalCall("TolvoTests.BareTransformCalls::INTERNAL_get_position",
                             reinterpret_cast<const void*>(&BareGetPosition));
        RegisterInternalCall("TolvoTests.BareTransformCalls::INTERNAL_set_position",
                             reinterpret_cast<const void*>(&BareSetPosition));
        EnsureObjectModelForTests();
        GameObject::InitializeClass();
        Transform::InitializeClass();
        GetMonoManager().RebuildNativeTypeTables();
        GameObject* go = CreateGameObject(CoreString("Moved"), "Transform", nullptr);
        return go != nullptr ? GetOrCreateManagedWrapper(go->QueryTransform()) : nullptr;
    }();
    return s_Wrapper;
}

void RunLoop(benchmark::State& state, const char* method)
{
    ManagedObject* transform = TransformWrapper();
    ManagedMethod* loop = FindManagedMethodInAssembly(kRuntimeTestsAssembly, "TolvoTests", "TransformLoops", method);
    if (transform == nullptr || loop == nullptr)
    {
        state.SkipWithError("the scripting runtime or the loop is missing");
        return;
    }
    for (auto _ : state)
    {
        ManagedInvocation call(loop);
        call.Arguments().AddObject(transform);
        call.Arguments().AddInt32(kPairsPerLoop);
        ManagedException exception = nullptr;
        benchmark::DoNotOptimize(call.InvokeFloat(&exception));
        if (exception != nullptr)
        {
            state.SkipWithError("the loop threw");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPairsPerLoop);
}

void PositionGenerated(benchmark::State& state) { RunLoop(state, "Generated"); }
void PositionBare(benchmark::State& state) { RunLoop(state, "Bare"); }
} // namespace

// Interleaved, so that both run under the same machine load.
BENCHMARK(PositionGenerated);
BENCHMARK(PositionBare);
