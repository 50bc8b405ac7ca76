// Benchmarks of unloading unused assets over 100,000 objects, half of them reachable through references
// (against a plain breadth-first walk of the same graph held in adjacency arrays), and of cloning a
// 1,000-GameObject hierarchy (against a memcpy of the hierarchy's serialized bytes).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Loading/BlockMemoryCacheWriter.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void EnsureEnvironment()
{
    static const bool s_Ready = [] {
        EnsureObjectModelForTests();
        GameObject::InitializeClass();
        Behaviour::InitializeClass();
        Transform::InitializeClass();
        // The run's two report lines would swamp the benchmark's output.
        SetConsoleHook([](LogType, const char*, va_list) { return false; });
        return true;
    }();
    (void)s_Ready;
}

constexpr int kObjectCount = 100000;
constexpr int kChainLength = 50;

// Chains of kChainLength widgets: the first of each reachable chain is kept loaded (hide flags 32), the
// others' chains start at nothing; every widget references the next of its chain.
std::vector<TestWidget*> MakeWidgetChains(int count, bool reachable)
{
    std::vector<TestWidget*> widgets;
    widgets.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        TestWidget* widget = static_cast<TestWidget*>(ProduceObject(
            TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        if (i % kChainLength == 0)
        {
            if (reachable)
                widget->SetHideFlags(32);
        }
        else
            widgets.back()->m_Other = PPtr<TestWidget>(widget);
        widgets.push_back(widget);
    }
    return widgets;
}

void BM_UnloadUnusedAssets(benchmark::State& state)
{
    EnsureEnvironment();
    std::vector<TestWidget*> kept = MakeWidgetChains(kObjectCount / 2, true);
    for (auto _ : state)
    {
        state.PauseTiming();
        MakeWidgetChains(kObjectCount / 2, false);
        state.ResumeTiming();
        UnloadUnusedAssets(false);
    }
    for (TestWidget* widget : kept)
        DeleteObject(widget);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_UnloadUnusedAssets)->Unit(benchmark::kMillisecond);

// The same run over 100,000 objects that are all reachable: the marking alone, nothing to delete.
void BM_UnloadUnusedAssetsAllReachable(benchmark::State& state)
{
    EnsureEnvironment();
    std::vector<TestWidget*> kept = MakeWidgetChains(kObjectCount, true);
    for (auto _ : state)
        UnloadUnusedAssets(false);
    for (TestWidget* widget : kept)
        DeleteObject(widget);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_UnloadUnusedAssetsAllReachable)->Unit(benchmark::kMillisecond);

// The same graph as adjacency arrays: node i's references, the roots, and a breadth-first walk.
void BM_BreadthFirstWalkReference(benchmark::State& state)
{
    std::vector<int32_t> edgeStart(kObjectCount + 1);
    std::vector<int32_t> edges;
    std::vector<int32_t> roots;
    for (int i = 0; i < kObjectCount; ++i)
    {
        edgeStart[size_t(i)] = static_cast<int32_t>(edges.size());
        if ((i + 1) % kChainLength != 0)
            edges.push_back(i + 1);
        if (i < kObjectCount / 2 && i % kChainLength == 0)
            roots.push_back(i);
    }
    edgeStart[kObjectCount] = static_cast<int32_t>(edges.size());
    std::vector<uint8_t> marked(kObjectCount);
    std::vector<int32_t> queue(kObjectCount);
    for (auto _ : state)
    {
        std::fill(marked.begin(), marked.end(), 0);
        size_t head = 0;
        size_t tail = 0;
        for (int32_t root : roots)
        {
            marked[size_t(root)] = 1;
            queue[tail++] = root;
        }
        while (head < tail)
        {
            const int32_t node = queue[head++];
            for (int32_t e = edgeStart[size_t(node)]; e < edgeStart[size_t(node) + 1]; ++e)
            {
                const int32_t next = edges[size_t(e)];
                if (!marked[size_t(next)])
                {
                    marked[size_t(next)] = 1;
                    queue[tail++] = next;
                }
            }
        }
        benchmark::DoNotOptimize(tail);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_BreadthFirstWalkReference)->Unit(benchmark::kMillisecond);

constexpr int kHierarchySize = 1000;
constexpr int kFanOut = 10;

GameObject* MakeHierarchy()
{
    std::vector<GameObject*> objects;
    for (int i = 0; i < kHierarchySize; ++i)
    {
        GameObject* go = CreateGameObject(CoreString("Node"), "Transform", nullptr);
        if (i > 0)
            go->QueryTransform()->SetParent(objects[size_t((i - 1) / kFanOut)]->QueryTransform(), kLocalPositionStays);
        objects.push_back(go);
    }
    return objects[0];
}

void BM_CloneHierarchy(benchmark::State& state)
{
    EnsureEnvironment();
    GameObject* root = MakeHierarchy();
    for (auto _ : state)
    {
        Object* clone = CloneObject(*root);
        state.PauseTiming();
        DestroyObjectImmediate(clone);
        state.ResumeTiming();
    }
    DestroyObjectImmediate(root);
    state.SetItemsProcessed(state.iterations() * kHierarchySize);
}
BENCHMARK(BM_CloneHierarchy)->Unit(benchmark::kMicrosecond);

// The serialized bytes of the same hierarchy (every GameObject and Transform), copied with memcpy.
void BM_MemcpySerializedHierarchyReference(benchmark::State& state)
{
    EnsureEnvironment();
    GameObject* root = MakeHierarchy();
    std::vector<char> bytes;
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassType(), objects);
    Object::FindObjectsOfType(Transform::GetClassType(), objects);
    for (Object* object : objects)
    {
        BlockMemoryCacheWriter writer(kMemTempAlloc);
        BinaryWriteSerializer write(0);
        write.GetCursor().Begin(&writer);
        object->VirtualSerialize(write);
        write.GetCursor().End();
        for (uint32_t i = 0; i < writer.GetFileLength(); ++i)
            bytes.push_back(
                writer.GetBlocks()[i / BlockMemoryCacheWriter::kBlockSize][i % BlockMemoryCacheWriter::kBlockSize]);
    }
    std::vector<char> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    DestroyObjectImmediate(root);
    state.SetItemsProcessed(state.iterations() * kHierarchySize);
}
BENCHMARK(BM_MemcpySerializedHierarchyReference)->Unit(benchmark::kMicrosecond);
} // namespace
