// Transform hierarchy speed: world-position reads at depths 1, 8 and 32 against the same walk written with GLM;
// setting 10^5 local positions (10% of 10^6 slots) and dispatching the changes on 1 to 14 workers, beside a
// plain read of the bytes the dispatch must touch (its memory-bandwidth bound); and re-parenting.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <atomic>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformWorldSpace.h"

namespace
{
void EnsureEnvironment()
{
    static TestClassRegistration s_Classes([] {
        Component::RegisterClass("Core");
        GameObject::RegisterClass("Core");
        Transform::RegisterClass("Core");
    });
    static const bool s_Ready = [] {
        EnsureObjectModelForTests();
        Transform::InitializeClass();
        GetMessageDispatchTable().CheckParameterTypes();
        return true;
    }();
    (void)s_Ready;
}

// A chain of `depth` slots (slot i is the parent of slot i + 1), random rotations and scales near 1.
TransformHierarchy* MakeChain(int depth)
{
    TransformHierarchy* h = CreateTransformHierarchy(depth, kMemTransform);
    h->TakeFreeRun(depth - 1);
    RandomState random;
    random.Seed(3);
    for (int i = 0; i < depth; ++i)
    {
        const float p[4] = {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), 0};
        const float s[4] = {random.Range(0.9f, 1.1f), random.Range(0.9f, 1.1f), random.Range(0.9f, 1.1f), 0};
        h->SetLocalTRS(i, p, random.Rotation(), s);
        h->parentIndices[i] = i - 1;
        h->deepChildCount[i] = depth - i;
    }
    return h;
}

void BM_WorldPosition(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    TransformHierarchy* h = MakeChain(depth);
    for (auto _ : state)
        benchmark::DoNotOptimize(CalculateWorldPosition(*h, depth - 1));
    DestroyTransformHierarchy(h);
}
BENCHMARK(BM_WorldPosition)->Arg(1)->Arg(8)->Arg(32);

void BM_WorldPositionGlm(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    TransformHierarchy* h = MakeChain(depth);
    struct Level
    {
        glm::vec3 p;
        glm::quat q;
        glm::vec3 s;
    };
    std::vector<Level> levels(static_cast<size_t>(depth));
    std::vector<int> parents(static_cast<size_t>(depth));
    for (int i = 0; i < depth; ++i)
    {
        const TransformTRS& t = h->localTransforms[i];
        levels[static_cast<size_t>(i)] = {glm::vec3(t.position[0], t.position[1], t.position[2]),
                                          glm::quat(t.rotation.w, t.rotation.x, t.rotation.y, t.rotation.z),
                                          glm::vec3(t.scale[0], t.scale[1], t.scale[2])};
        parents[static_cast<size_t>(i)] = i - 1;
    }
    for (auto _ : state)
    {
        glm::vec3 v = levels[static_cast<size_t>(depth - 1)].p;
        for (int b = parents[static_cast<size_t>(depth - 1)]; b != -1; b = parents[static_cast<size_t>(b)])
        {
            const Level& l = levels[static_cast<size_t>(b)];
            v = l.p + l.q * (l.s * v);
        }
        benchmark::DoNotOptimize(v);
    }
    DestroyTransformHierarchy(h);
}
BENCHMARK(BM_WorldPositionGlm)->Arg(1)->Arg(8)->Arg(32);

// 1000 flat storages of 1000 slots (10^6 slots), every slot interested in one system.
constexpr int kStorages = 1000;
constexpr int kSlotsPerStorage = 1000;
constexpr int kChanged = 100000;

struct DispatchWorld
{
    std::vector<TransformHierarchy*> storages;
    int32_t system = -1;
    uint64_t bit = 0;

    DispatchWorld()
    {
        system = GetTransformChangeDispatch().RegisterSystem(kTransformChangePosition);
        bit = uint64_t(1) << system;
        for (int s = 0; s < kStorages; ++s)
        {
            TransformHierarchy* h = CreateTransformHierarchy(kSlotsPerStorage, kMemTransform);
            h->TakeFreeRun(kSlotsPerStorage - 1);
            for (int i = 0; i < kSlotsPerStorage; ++i)
            {
                const float p[4] = {0, 0, 0, 0};
                const float one[4] = {1, 1, 1, 0};
                h->SetLocalTRS(i, p, Quaternionf(0, 0, 0, 1), one);
                h->parentIndices[i] = i == 0 ? -1 : 0;
                h->deepChildCount[i] = i == 0 ? kSlotsPerStorage : 1;
                h->systemInterested[i] = bit;
                h->systemChanged[i] = 0;
            }
            h->combinedSystemInterest = bit;
            GetTransformChangeDispatch().CopyKindMasksTo(*h);
            storages.push_back(h);
        }
    }
    ~DispatchWorld()
    {
        for (TransformHierarchy* h : storages)
            DestroyTransformHierarchy(h);
        GetTransformChangeDispatch().UnregisterSystem(&system);
    }

    // What SetLocalPosition does to the storage: store, mark self and position systems, queue. Every tenth
    // leaf slot, spread over all storages.
    void SetPositions(float value)
    {
        TransformChangeDispatch& d = GetTransformChangeDispatch();
        for (int k = 0; k < kChanged; ++k)
        {
            TransformHierarchy* h = storages[static_cast<size_t>(k % kStorages)];
            const int slot = 1 + (k / kStorages) * 10;
            float* p = h->localTransforms[slot].position;
            p[0] = value;
            h->MarkChanged(slot, h->selfChangeSystems, h->positionChangeSystems);
            d.QueueHierarchyStorage(h);
        }
    }
};

void CountCallback(void* userData, int, const TransformAccess*, const uint64_t*, int count)
{
    static_cast<std::atomic<int64_t>*>(userData)->fetch_add(count, std::memory_order_relaxed);
}

void BM_SetLocalPositions(benchmark::State& state)
{
    EnsureEnvironment();
    CreateJobSystem(1);
    {
        DispatchWorld world;
        float value = 0.0f;
        for (auto _ : state)
        {
            world.SetPositions(value += 1.0f);
            state.PauseTiming();
            std::atomic<int64_t> delivered{0};
            GetTransformChangeDispatch().ProcessChangedTransforms(world.bit, &CountCallback, &delivered, nullptr);
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * kChanged);
    }
    ShutdownJobWorkers();
    DestroyJobSystem();
}
BENCHMARK(BM_SetLocalPositions)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DispatchChanges(benchmark::State& state)
{
    EnsureEnvironment();
    CreateJobSystem(static_cast<int>(state.range(0)));
    {
        DispatchWorld world;
        float value = 0.0f;
        int64_t total = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            world.SetPositions(value += 1.0f);
            std::atomic<int64_t> delivered{0};
            state.ResumeTiming();
            GetTransformChangeDispatch().ProcessChangedTransforms(world.bit, &CountCallback, &delivered, nullptr);
            total += delivered.load();
        }
        if (total != state.iterations() * kChanged)
            state.SkipWithError("wrong number of changed transforms delivered");
        // Bytes the walk reads: systemChanged (8) and nextIndices (4) of every used slot.
        state.SetBytesProcessed(state.iterations() * int64_t(kStorages) * kSlotsPerStorage * 12);
        state.SetItemsProcessed(state.iterations() * kChanged);
    }
    ShutdownJobWorkers();
    DestroyJobSystem();
}
BENCHMARK(BM_DispatchChanges)->DenseRange(1, 14, 1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The bandwidth bound: one thread reading the same 12 bytes per slot from arrays of the same sizes.
void BM_ReadBoundOneThread(benchmark::State& state)
{
    std::vector<uint64_t> masks(size_t(kStorages) * kSlotsPerStorage, 0);
    std::vector<int32_t> next(size_t(kStorages) * kSlotsPerStorage, 1);
    for (auto _ : state)
    {
        uint64_t acc = 0;
        int64_t sum = 0;
        for (size_t i = 0; i < masks.size(); ++i)
        {
            acc |= masks[i];
            sum += next[i];
        }
        benchmark::DoNotOptimize(acc);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(masks.size()) * 12);
}
BENCHMARK(BM_ReadBoundOneThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Re-parenting a subtree of `range(1)` transforms back and forth between two parents, within one storage
// (range(0) = 0) or between two storages (range(0) = 1).
void BM_Reparent(benchmark::State& state)
{
    EnsureEnvironment();
    const int32_t liveAtStart = GetLiveTransformHierarchyCount();
    const bool acrossStorages = state.range(0) != 0;
    const int subtree = static_cast<int>(state.range(1));
    std::vector<Object*> objects;
    auto make = [&objects](Transform* parent) {
        GameObject* go = static_cast<GameObject*>(ProduceObject(GameObject::GetClassType(), GameObject::GetClassType(),
                                                                0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        Transform* t = static_cast<Transform*>(
            ProduceObject(Transform::GetClassType(), Transform::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        t->Reset();
        go->AppendComponent(t);
        objects.push_back(t);
        objects.push_back(go);
        if (parent != nullptr)
            t->SetParent(parent, kLocalPositionStays);
        return t;
    };
    Transform* rootA = make(nullptr);
    Transform* rootB = acrossStorages ? make(nullptr) : make(rootA);
    for (int i = 0; i < 100; ++i)
    {
        make(rootA);
        make(rootB);
    }
    Transform* mover = make(rootA);
    for (int i = 1; i < subtree; ++i)
        make(mover);
    SetHierarchyCapacity(rootA, 4096);
    if (acrossStorages)
        SetHierarchyCapacity(rootB, 4096);
    // Every move must hand the source's slots back: neither storages nor allocations may pile up while timing,
    // or the figures would include the growth.
    const int32_t liveStorages = GetLiveTransformHierarchyCount();
    const size_t allocations = GetMemoryManager().GetTotalNumberOfAllocations();
    bool toB = true;
    for (auto _ : state)
    {
        mover->SetParent(toB ? rootB : rootA, kWorldPositionStays);
        toB = !toB;
    }
    const bool steady = GetLiveTransformHierarchyCount() == liveStorages &&
                        GetMemoryManager().GetTotalNumberOfAllocations() == allocations;
    std::atomic<int64_t> delivered{0};
    GetTransformChangeDispatch().ProcessChangedTransforms(~uint64_t(0), &CountCallback, &delivered, nullptr);
    for (Object* o : objects)
        if (o->Is<Transform>())
            static_cast<Transform*>(o)->CleanupBeforeDestroy();
    for (Object* o : objects)
        DeleteObject(o);
    if (!steady)
        state.SkipWithError("re-parenting left storages or allocations behind");
    else if (GetLiveTransformHierarchyCount() != liveAtStart)
        state.SkipWithError("storages outlived their trees");
    state.SetItemsProcessed(state.iterations() * subtree);
}
BENCHMARK(BM_Reparent)->Args({0, 1})->Args({0, 16})->Args({1, 1})->Args({1, 16});
} // namespace

BENCHMARK_MAIN();
