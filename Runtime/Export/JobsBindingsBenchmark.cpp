// Managed transform jobs and native copies from C#: a transform job setting localPosition on 10,000 transforms
// (100 hierarchies of 100) against the same writes made one by one on the main thread through a bound call, and
// UnsafeUtility.MemCpy of 64 MiB against C#'s Buffer.MemoryCopy. Pairs run next to each other, so each comparison
// sees the same machine load. The main-thread writes reach the transforms through a table of engine pointers rather
// than 10,000 managed wrappers: with that many wrappers made from native code (each under a GC handle) the
// runtime's next invocation crashes in mono_jit_thread_attach.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Runtime/Export/BindingTestTargets.gen.h"
#include "Runtime/Export/JobsBindings.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
constexpr int kHierarchies = 100;
constexpr int kPerHierarchy = 100;
constexpr int64_t kCopyBytes = int64_t(64) << 20;

struct BenchScene
{
    std::vector<Transform*> transforms;
    TransformAccessArray* array = nullptr;
};

// Started once: the runtime (with the test table that binds the main-thread write), job workers, the transforms.
BenchScene* StartScene()
{
    static BenchScene* s_Scene = [] () -> BenchScene* {
        MonoTestBeforeStart() = [] {
            ModuleRegistry::Get().GetBindingsCallbacks().Register(&RegisterBindingTestTargetsBindings);
        };
        EnsureGameObjectTestEnvironment();
        if (!StartMonoRuntimeForTests())
            return nullptr;
        GetMonoManager().RebuildNativeTypeTables();
        CreateJobSystem(4);
        BenchScene* scene = new BenchScene();
        for (int h = 0; h < kHierarchies; ++h)
        {
            GameObject* root = CreateGameObject(CoreString("Root"), "Transform", nullptr);
            scene->transforms.push_back(root->QueryTransform());
            for (int i = 1; i < kPerHierarchy; ++i)
            {
                GameObject* child = CreateGameObject(CoreString("Child"), "Transform", nullptr);
                child->QueryTransform()->SetParent(root->QueryTransform(), kLocalPositionStays);
                scene->transforms.push_back(child->QueryTransform());
            }
        }
        scene->array = CreateTransformAccessArray(0, 0);
        SetTransforms(*scene->array, scene->transforms.data(), static_cast<int32_t>(scene->transforms.size()));
        return scene;
    }();
    return s_Scene;
}

ManagedMethod* Check(const char* method)
{
    return FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "JobBindingChecks", method);
}

void AddInt64(ManagedInvocation& call, int64_t value)
{
    const uint64_t bits = static_cast<uint64_t>(value);
    call.Arguments().AddTwoWords(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
}

// Each iteration writes a new x to every transform: through the job (onMainThread false) or one call each.
void WriteTransforms(benchmark::State& state, bool onMainThread)
{
    BenchScene* scene = StartScene();
    if (scene == nullptr)
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    ManagedMethod* method = Check(onMainThread ? "SetLocalPositions" : "RunMoveJob");
    float x = 0.0f;
    for (auto _ : state)
    {
        ManagedInvocation call(method);
        if (onMainThread)
        {
            AddInt64(call, reinterpret_cast<int64_t>(scene->transforms.data()));
            call.Arguments().AddInt32(static_cast<int32_t>(scene->transforms.size()));
        }
        else
        {
            AddInt64(call, reinterpret_cast<int64_t>(scene->array));
        }
        call.Arguments().AddSingle(x += 1.0f);
        call.InvokeVoid();
    }
    state.SetItemsProcessed(state.iterations() * kHierarchies * kPerHierarchy);
}

void TransformsWithJob(benchmark::State& state) { WriteTransforms(state, false); }
void TransformsOnMainThread(benchmark::State& state) { WriteTransforms(state, true); }

void Copy(benchmark::State& state, const char* method)
{
    if (StartScene() == nullptr)
    {
        state.SkipWithError("the scripting runtime did not start");
        return;
    }
    static std::vector<uint8_t> source(static_cast<size_t>(kCopyBytes), 1);
    static std::vector<uint8_t> destination(static_cast<size_t>(kCopyBytes), 0);
    ManagedMethod* copy = Check(method);
    for (auto _ : state)
    {
        ManagedInvocation call(copy);
        AddInt64(call, reinterpret_cast<int64_t>(destination.data()));
        AddInt64(call, reinterpret_cast<int64_t>(source.data()));
        AddInt64(call, kCopyBytes);
        call.Arguments().AddInt32(1);
        call.InvokeVoid();
    }
    state.SetBytesProcessed(state.iterations() * kCopyBytes);
}

void CopyUnsafeUtility(benchmark::State& state) { Copy(state, "CopyWithUnsafeUtility"); }
void CopyBufferMemoryCopy(benchmark::State& state) { Copy(state, "CopyWithBuffer"); }
} // namespace

BENCHMARK(TransformsWithJob)->Unit(benchmark::kMicrosecond);
BENCHMARK(TransformsOnMainThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyUnsafeUtility)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyBufferMemoryCopy)->Unit(benchmark::kMillisecond);

