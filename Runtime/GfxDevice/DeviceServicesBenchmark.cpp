// Device services against plain baselines in the same run: preparing a program's value buffer against a
// memcpy of the same bytes, buddy allocate/free pairs against a free list behind std::mutex, and transforming
// vertices into a batch against a plain GLM loop doing the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <glm/glm.hpp>

#include "Runtime/GfxDevice/BatchRendering.h"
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

namespace
{
// 300-vertex meshes (the dynamic-batching limit): position and normal, then an 8-byte texture coordinate.
struct BatchSourceVertex
{
    float position[3];
    float normal[3];
    float uv[2];
};
const uint32_t kBatchVertices = 300;

struct BatchScene
{
    std::vector<BatchSourceVertex> source;
    std::vector<uint8_t> destination;
    Matrix4x4f matrix;
    BatchScene() : source(kBatchVertices), destination(kBatchVertices * sizeof(BatchSourceVertex))
    {
        for (uint32_t i = 0; i < kBatchVertices; ++i)
            source[i] = {{float(i), float(i) * 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.25f, float(i)}};
        matrix.SetScale(Vector3f(2, 3, 4));
        matrix.SetPosition(Vector3f(1, 2, 3));
    }
};

void BM_BatchTransformVertices(benchmark::State& state)
{
    BatchScene scene;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(scene.source.data());
    for (auto _ : state)
    {
        BatchTransformVertices(scene.destination.data(), scene.matrix, kBatchVertices, bytes, 0, bytes + 24,
                               PackBatchStrides(32, 32, 8), kTransformVertexNormals, 0);
        benchmark::DoNotOptimize(scene.destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatchVertices);
}
BENCHMARK(BM_BatchTransformVertices);

void BM_BatchTransformGlmBaseline(benchmark::State& state)
{
    BatchScene scene;
    glm::mat4 m;
    std::memcpy(&m, scene.matrix.m_Data, sizeof(m));
    const glm::mat3 n(m);
    for (auto _ : state)
    {
        BatchSourceVertex* out = reinterpret_cast<BatchSourceVertex*>(scene.destination.data());
        for (uint32_t i = 0; i < kBatchVertices; ++i)
        {
            const BatchSourceVertex& in = scene.source[i];
            const glm::vec4 p = m * glm::vec4(in.position[0], in.position[1], in.position[2], 1.0f);
            const glm::vec3 nn = n * glm::vec3(in.normal[0], in.normal[1], in.normal[2]);
            out[i] = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {in.uv[0], in.uv[1]}};
        }
        benchmark::DoNotOptimize(scene.destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatchVertices);
}
BENCHMARK(BM_BatchTransformGlmBaseline);
} // namespace
