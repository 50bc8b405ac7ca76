// Vertex layout changes over 1M vertices against memcpy of the same bytes: VertexData::Resize into a new
// layout (position, normal, uv gaining a colour) and ConvertVertexChannels for Float→Float16, Float→Color and a
// same-format copy; area-weighted normals of 100k triangles against a plain scalar loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/MeshNormals.h"
#include "Runtime/Graphics/Mesh/VertexData.h"

namespace
{
const uint32_t kVertexCount = 1000000;

void FillSource(VertexData& data, uint32_t channels, const VertexChannelsLayout& layout)
{
    data.Resize(kVertexCount, channels, ~0u, kDefaultVertexStreamsLayout, layout);
    float* p = reinterpret_cast<float*>(data.GetDataPtr());
    for (uint32_t i = 0; i < data.GetDataSize() / 4; ++i)
        p[i] = static_cast<float>(i % 1000) * 0.001f;
}

void BM_ResizeWithNewChannel(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        VertexData data;
        FillSource(data, 0x13, kDefaultVertexChannelsLayout);
        state.ResumeTiming();
        data.Resize(kVertexCount, 0x1b, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
        benchmark::DoNotOptimize(data.GetDataPtr());
        state.PauseTiming();
        data.Deallocate();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kVertexCount) * 32);
}
BENCHMARK(BM_ResizeWithNewChannel)->Unit(benchmark::kMillisecond);

void BM_MemcpyResizeBytes(benchmark::State& state)
{
    std::vector<uint8_t> src(size_t(kVertexCount) * 32, 1);
    for (auto _ : state)
    {
        std::vector<uint8_t> dst(size_t(kVertexCount) * 36); // zero-filled like a new vertex block
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kVertexCount) * 32);
}
BENCHMARK(BM_MemcpyResizeBytes)->Unit(benchmark::kMillisecond);

// Converts the 4-component channel 2 (tangent) of a Float layout into dstFormat.
void RunConversion(benchmark::State& state, uint8_t dstFormat, uint8_t dstDim)
{
    VertexData src;
    FillSource(src, 0x4, kDefaultVertexChannelsLayout);
    VertexChannelsLayout dstLayout = kDefaultVertexChannelsLayout;
    dstLayout.channels[2] = {dstFormat, dstDim};
    VertexData dst;
    dst.Resize(kVertexCount, 0x4, ~0u, kDefaultVertexStreamsLayout, dstLayout);
    for (auto _ : state)
    {
        CopyVertexChannels(kVertexCount, 0x4, src, dst);
        benchmark::DoNotOptimize(dst.GetDataPtr());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(src.GetDataSize()));
    src.Deallocate();
    dst.Deallocate();
}

void BM_ConvertFloatToFloat16(benchmark::State& state) { RunConversion(state, kChannelFormatFloat16, 4); }
void BM_ConvertFloatToColor(benchmark::State& state) { RunConversion(state, kChannelFormatColor, 4); }
void BM_ConvertSameFormat(benchmark::State& state) { RunConversion(state, kChannelFormatFloat, 4); }
BENCHMARK(BM_ConvertFloatToFloat16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFloatToColor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertSameFormat)->Unit(benchmark::kMillisecond);

// Same-format copy inside an interleaved record (position and tangent in, tangent out): per-vertex copies.
void BM_ConvertSameFormatInterleaved(benchmark::State& state)
{
    VertexData src;
    FillSource(src, 0x5, kDefaultVertexChannelsLayout);
    VertexData dst;
    dst.Resize(kVertexCount, 0x5, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    for (auto _ : state)
    {
        CopyVertexChannels(kVertexCount, 0x4, src, dst);
        benchmark::DoNotOptimize(dst.GetDataPtr());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kVertexCount) * 16);
    src.Deallocate();
    dst.Deallocate();
}
BENCHMARK(BM_ConvertSameFormatInterleaved)->Unit(benchmark::kMillisecond);

void BM_MemcpyChannelBytes(benchmark::State& state)
{
    std::vector<uint8_t> src(size_t(kVertexCount) * 16, 1);
    std::vector<uint8_t> dst(size_t(kVertexCount) * 16);
    for (auto _ : state)
    {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kVertexCount) * 16);
}
BENCHMARK(BM_MemcpyChannelBytes)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// A 224 x 224 grid of quads (100352 triangles) with a wavy height, positions Float × 3 packed.
struct NormalsScene
{
    std::vector<float> positions;
    std::vector<int32_t> triangles;
    std::vector<float> normals;
    int vertexCount = 0;

    NormalsScene()
    {
        const int side = 225;
        vertexCount = side * side;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                positions.push_back(static_cast<float>(x));
                positions.push_back(static_cast<float>((x * 7 + y * 13) % 5) * 0.1f);
                positions.push_back(static_cast<float>(y));
            }
        for (int y = 0; y + 1 < side; ++y)
            for (int x = 0; x + 1 < side; ++x)
            {
                const int32_t a = y * side + x, b = a + 1, c = a + side, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        normals.resize(positions.size());
    }
};

void BM_CalculateNormals100k(benchmark::State& state)
{
    NormalsScene scene;
    for (auto _ : state)
    {
        CalculateNormals({reinterpret_cast<uint8_t*>(scene.positions.data()), 12}, scene.triangles.data(),
                         scene.vertexCount, static_cast<int>(scene.triangles.size() / 3),
                         {reinterpret_cast<uint8_t*>(scene.normals.data()), 12});
        benchmark::DoNotOptimize(scene.normals.data());
    }
}
BENCHMARK(BM_CalculateNormals100k)->Unit(benchmark::kMillisecond);

// The reference: the same area-weighted sum as a plain scalar loop over packed float arrays.
void BM_ScalarNormalsLoop100k(benchmark::State& state)
{
    NormalsScene scene;
    for (auto _ : state)
    {
        float* n = scene.normals.data();
        const float* p = scene.positions.data();
        std::fill(scene.normals.begin(), scene.normals.end(), 0.0f);
        for (size_t t = 0; t < scene.triangles.size(); t += 3)
        {
            const int32_t i0 = scene.triangles[t], i1 = scene.triangles[t + 1], i2 = scene.triangles[t + 2];
            const float ax = p[i1 * 3] - p[i0 * 3], ay = p[i1 * 3 + 1] - p[i0 * 3 + 1], az = p[i1 * 3 + 2] - p[i0 * 3 + 2];
            const float bx = p[i2 * 3] - p[i0 * 3], by = p[i2 * 3 + 1] - p[i0 * 3 + 1], bz = p[i2 * 3 + 2] - p[i0 * 3 + 2];
            const float cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
            for (int32_t i : {i0, i1, i2})
            {
                n[i * 3] += cx;
                n[i * 3 + 1] += cy;
                n[i * 3 + 2] += cz;
            }
        }
        for (int v = 0; v < scene.vertexCount; ++v)
        {
            const float sq = n[v * 3] * n[v * 3] + n[v * 3 + 1] * n[v * 3 + 1] + n[v * 3 + 2] * n[v * 3 + 2];
            if (sq != 0.0f)
            {
                const float inv = 1.0f / std::sqrt(sq);
                n[v * 3] *= inv;
                n[v * 3 + 1] *= inv;
                n[v * 3 + 2] *= inv;
            }
        }
        benchmark::DoNotOptimize(scene.normals.data());
    }
}
BENCHMARK(BM_ScalarNormalsLoop100k)->Unit(benchmark::kMillisecond);
} // namespace
