// Device services against plain baselines in the same run: preparing a program's value buffer against a
// memcpy of the same bytes, and buddy allocate/free pairs against a free list behind std::mutex.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/BuddyAllocator.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"

namespace
{
struct PrepareScene
{
    GpuProgramParameters params;
    ShaderPropertyTable table{kMemShader};
    size_t bytes = 0;

    PrepareScene()
    {
        if (!FastPropertyNameRegistry::Exists())
            FastPropertyNameRegistry::StaticInitialize();
        char name[32];
        const int32_t cb = params.AddConstantBuffer("PerMaterial", 16 * 64 + 64 * 8);
        for (int i = 0; i < 16; ++i)
        {
            std::snprintf(name, sizeof(name), "_Vector%d", i);
            params.AddVectorParamByDim(name, i * 16, 0, 0, 4, cb, -1, nullptr);
            FastPropertyName id;
            id.SetName(name);
            table.InsertArrayProperty(id, kShaderPropVector, 1);
        }
        for (int i = 0; i < 8; ++i)
        {
            std::snprintf(name, sizeof(name), "_Matrix%d", i);
            params.AddMatrixParam(name, 16 * 64 + i * 64, 0, 0, 4, 4, cb, -1, nullptr);
            FastPropertyName id;
            id.SetName(name);
            table.InsertArrayProperty(id, kShaderPropMatrix, 1);
        }
        params.FinalizeLayout();
        std::memset(table.GetValueBuffer(), 0x3F, table.GetValueBufferSize());
        GpuProgramValueBuffer probe(kMemGfxDevice);
        params.PrepareValues(table, probe);
        bytes = probe.size();
    }
};

PrepareScene& Scene()
{
    static PrepareScene scene;
    return scene;
}

void BM_PrepareValues(benchmark::State& state)
{
    PrepareScene& scene = Scene();
    GpuProgramValueBuffer buffer(kMemGfxDevice);
    buffer.reserve(static_cast<uint32_t>(scene.params.GetValueBufferSize()));
    for (auto _ : state)
    {
        buffer.resize_uninitialized(0);
        scene.params.PrepareValues(scene.table, buffer);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(scene.bytes));
}
BENCHMARK(BM_PrepareValues);

void BM_PrepareValuesMemcpyBaseline(benchmark::State& state)
{
    PrepareScene& scene = Scene();
    std::vector<uint8_t> out(scene.bytes);
    for (auto _ : state)
    {
        std::memcpy(out.data(), scene.table.GetValueBuffer(), std::min<size_t>(scene.bytes, scene.table.GetValueBufferSize()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(scene.bytes));
}
BENCHMARK(BM_PrepareValuesMemcpyBaseline);

const uint32_t kMin = 256, kMax = 1u << 20, kTopBlocks = 16;

BuddyAllocator& SharedBuddy()
{
    static BuddyAllocator* buddy = [] {
        BuddyAllocator* b = new BuddyAllocator();
        b->Initialize(kMemGfxDevice, kMin, kMax, kTopBlocks);
        return b;
    }();
    return *buddy;
}

void BM_BuddyAllocateFree(benchmark::State& state)
{
    BuddyAllocator& buddy = SharedBuddy();
    uint32_t size = kMin << (state.thread_index() % 4);
    // A resident block keeps the heap split at this size, the steady state of a sub-allocated heap (a
    // fully free heap would split and merge all twelve levels on every pair).
    const uint32_t resident = buddy.Allocate(size);
    for (auto _ : state)
    {
        const uint32_t h = buddy.Allocate(size);
        benchmark::DoNotOptimize(h);
        buddy.Free(h);
    }
    buddy.Free(resident);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuddyAllocateFree)->Threads(1)->Threads(8)->UseRealTime();

// The baseline: per-size free lists of offsets behind one mutex.
struct MutexFreeList
{
    std::mutex mutex;
    std::vector<uint32_t> free[4];
    MutexFreeList()
    {
        for (int s = 0; s < 4; ++s)
            for (uint32_t i = 0; i < 1024; ++i)
                free[s].push_back(i * (kMin << s));
    }
    uint32_t Allocate(int s)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (free[s].empty())
            return ~0u;
        const uint32_t v = free[s].back();
        free[s].pop_back();
        return v;
    }
    void Free(int s, uint32_t v)
    {
        std::lock_guard<std::mutex> lock(mutex);
        free[s].push_back(v);
    }
};

void BM_MutexFreeListAllocateFree(benchmark::State& state)
{
    static MutexFreeList list;
    const int s = state.thread_index() % 4;
    for (auto _ : state)
    {
        const uint32_t v = list.Allocate(s);
        benchmark::DoNotOptimize(v);
        list.Free(s, v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutexFreeListAllocateFree)->Threads(1)->Threads(8)->UseRealTime();
} // namespace
