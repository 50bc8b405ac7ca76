// Row converters, scaling blits, the mode-3 resample and mip chains on 4096 x 4096 images, each beside a
// memcpy of the same bytes. items_per_second is pixels per second (of the destination for scaling).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageResample.h"
#include "Runtime/Graphics/Image/MipMaps.h"

namespace
{
constexpr int kSize = 4096;

Bitmap MakeSource(int width, int height, TextureFormat format)
{
    Bitmap bitmap(width, height, format);
    const size_t bytes = size_t(bitmap.GetRowBytes()) * height;
    if (IsFloatTextureFormat(format))
    {
        float* values = reinterpret_cast<float*>(bitmap.GetPixels());
        for (size_t i = 0; i < bytes / 4; ++i)
            values[i] = float(i % 1000) / 900.0f;
    }
    else
    {
        for (size_t i = 0; i < bytes; ++i)
            bitmap.GetPixels()[i] = uint8_t(i * 31 + 7);
    }
    return bitmap;
}

void Convert(benchmark::State& state, TextureFormat from, TextureFormat to)
{
    const Bitmap source = MakeSource(kSize, kSize, from);
    Bitmap dest(kSize, kSize, to);
    for (auto _ : state)
    {
        BlitImageCore(source, dest, kBlitNoScale);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}

void Memcpy(benchmark::State& state, int bytesPerPixel)
{
    std::vector<uint8_t> source(size_t(kSize) * kSize * bytesPerPixel, 1);
    std::vector<uint8_t> dest(source.size());
    for (auto _ : state)
    {
        std::memcpy(dest.data(), source.data(), source.size());
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}

void Scale(benchmark::State& state, int sourceSize, int destSize, int mode)
{
    const Bitmap source = MakeSource(sourceSize, sourceSize, kTexFormatRGBA32);
    Bitmap dest(destSize, destSize, kTexFormatRGBA32);
    for (auto _ : state)
    {
        dest.BlitImage(source, mode);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * destSize * destSize);
}

// The resampler called directly on the same buffers, to show what the mode-3 wrapper adds.
void ResampleDirect(benchmark::State& state)
{
    const Bitmap source = MakeSource(kSize, kSize, kTexFormatRGBA32);
    Bitmap dest(kSize / 2, kSize / 2, kTexFormatRGBA32);
    for (auto _ : state)
    {
        ResampleImage(source, dest, false);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kSize / 2) * (kSize / 2));
}

// Mode 3 from RGB565 into RGBA32: converts the source into the working format first.
void Mode3Converting(benchmark::State& state)
{
    const Bitmap source = MakeSource(kSize, kSize, kTexFormatRGB565);
    Bitmap dest(kSize / 2, kSize / 2, kTexFormatRGBA32);
    for (auto _ : state)
    {
        dest.BlitImage(source, 3);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kSize / 2) * (kSize / 2));
}

void MipChain(benchmark::State& state)
{
    const uint64_t chainBytes = CalculateFullMipChainImageSize(kSize, kSize, kTexFormatRGBA32);
    std::vector<uint8_t> chain(chainBytes + 16);
    const Bitmap level0 = MakeSource(kSize, kSize, kTexFormatRGBA32);
    std::memcpy(chain.data(), level0.GetPixels(), size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        CreateMipMapChain(chain.data(), kSize, kSize, 1, kTexFormatRGBA32);
        benchmark::DoNotOptimize(chain.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}

void MipChainMemcpy(benchmark::State& state)
{
    const size_t bytes = size_t(kSize) * kSize * 4 * 4 / 3;
    std::vector<uint8_t> source(bytes, 1), dest(bytes);
    for (auto _ : state)
    {
        std::memcpy(dest.data(), source.data(), bytes);
        benchmark::DoNotOptimize(dest.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}

BENCHMARK_CAPTURE(Memcpy, Bytes4, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, ARGB32ToRGBA32, kTexFormatARGB32, kTexFormatRGBA32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memcpy, Bytes3, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGB24ToARGB32, kTexFormatRGB24, kTexFormatARGB32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Memcpy, Bytes2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGB565ToARGB32, kTexFormatRGB565, kTexFormatARGB32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RFloatToARGB32, kTexFormatRFloat, kTexFormatARGB32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RHalfToRFloat, kTexFormatRHalf, kTexFormatRFloat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RFloatToRHalf, kTexFormatRFloat, kTexFormatRHalf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scale, Mode2Down, kSize, kSize / 2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scale, Mode2Up, kSize / 2, kSize, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scale, Mode3Down, kSize, kSize / 2, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(ResampleDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(Mode3Converting)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChain)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
