// Vertex layout changes over 1M vertices against memcpy of the same bytes: VertexData::Resize into a new
// layout (position, normal, uv gaining a colour) and ConvertVertexChannels for Float→Float16, Float→Color and a
// same-format copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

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
