// Row converters, scaling blits, the mode-3 resample and mip chains on 4096 x 4096 images, each beside a
// memcpy of the same bytes. items_per_second is pixels per second (of the destination for scaling).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/MipMaps.h"

// The reference: the library called directly, compiled with the same flags as the engine's copy.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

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

// The conversion as mode 3 makes it: into a freshly allocated bitmap of the destination's size, so the first
// touch of every page is counted.
void ConvertIntoNew(benchmark::State& state, TextureFormat from, TextureFormat to, int destSize)
{
    const Bitmap source = MakeSource(kSize, kSize, from);
    for (auto _ : state)
    {
        Bitmap dest(destSize, destSize, to);
        BlitImageCore(source, dest, kBlitNoScale);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * destSize * destSize);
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

// In mode 3 between two images of one format the wrapper hands the pixels to the library (or, for a shrinking
// HDR image, to our own resampler) without converting.
void Scale(benchmark::State& state, TextureFormat format, int sourceSize, int destSize, int mode)
{
    const Bitmap source = MakeSource(sourceSize, sourceSize, format);
    Bitmap dest(destSize, destSize, format);
    for (auto _ : state)
    {
        dest.BlitImage(source, mode);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * destSize * destSize);
}

// stb_image_resize called directly on the same buffers with the settings mode 3 passes it (Mitchell when
// shrinking, the B-spline when enlarging, clamped edges, premultiplied alpha, linear colour).
void StbDirect(benchmark::State& state, TextureFormat format, int sourceSize, int destSize)
{
    const Bitmap source = MakeSource(sourceSize, sourceSize, format);
    Bitmap dest(destSize, destSize, format);
    const bool isFloat = IsFloatTextureFormat(format);
    const int channels = GetBytesPerPixel(format) / (isFloat ? 4 : 1);
    const stbir_filter filter = destSize < sourceSize ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    for (auto _ : state)
    {
        stbir_resize(source.GetPixels(), sourceSize, sourceSize, source.GetRowBytes(), dest.GetPixels(), destSize,
                     destSize, dest.GetRowBytes(), isFloat ? STBIR_TYPE_FLOAT : STBIR_TYPE_UINT8, channels,
                     channels == 4 ? 3 : -1,
                     STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, filter, filter,
                     STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(dest.GetPixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * destSize * destSize);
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
BENCHMARK_CAPTURE(Scale, Mode2Down, kTexFormatRGBA32, kSize, kSize / 2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scale, Mode2Up, kTexFormatRGBA32, kSize / 2, kSize, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StbDirect, RGBA32Down, kTexFormatRGBA32, kSize, kSize / 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scale, Mode3RGBA32Down, kTexFormatRGBA32, kSize, kSize / 2, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StbDirect, RGBA32Up, kTexFormatRGBA32, kSize / 2, kSize)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scale, Mode3RGBA32Up, kTexFormatRGBA32, kSize / 2, kSize, 3)->Unit(benchmark::kMillisecond);
// Converting into the working format costs one RGB565 -> RGBA32 pass over the source.
BENCHMARK_CAPTURE(Convert, RGB565ToRGBA32, kTexFormatRGB565, kTexFormatRGBA32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertIntoNew, RGB565ToRGBA32, kTexFormatRGB565, kTexFormatRGBA32, kSize)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Mode3Converting)->Unit(benchmark::kMillisecond);
// RGB565 into RGB565 filters in RGB24: both conversions (the second on a quarter of the pixels).
BENCHMARK_CAPTURE(StbDirect, RGB24Down, kTexFormatRGB24, kSize, kSize / 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGB565ToRGB24, kTexFormatRGB565, kTexFormatRGB24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Convert, RGB24ToRGB565, kTexFormatRGB24, kTexFormatRGB565)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertIntoNew, RGB565ToRGB24, kTexFormatRGB565, kTexFormatRGB24, kSize)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertIntoNew, RGB24ToRGB565Quarter, kTexFormatRGB24, kTexFormatRGB565, kSize / 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scale, Mode3RGB565Down, kTexFormatRGB565, kSize, kSize / 2, 3)->Unit(benchmark::kMillisecond);
// HDR shrinking: the library's Mitchell against our own resampler with the non-negative kernel.
BENCHMARK_CAPTURE(StbDirect, RGBAFloatDown, kTexFormatRGBAFloat, kSize, kSize / 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scale, Mode3RGBAFloatDown, kTexFormatRGBAFloat, kSize, kSize / 2, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChainMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(MipChain)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
