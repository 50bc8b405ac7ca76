#include "Runtime/Graphics/Image/ImageResample.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Math/Color.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The library's work buffer comes from the engine allocator under the temporary label, so it shows in the
// memory statistics like every other scratch block. Compiled here (functions kept static to this file) because
// the shared library's build would allocate with plain malloc.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#define STBIR_MALLOC(size, context) ((void)(context), TOLVO_MALLOC_ALIGNED(kMemTempAlloc, (size), 16))
#define STBIR_FREE(ptr, context) ((void)(context), TOLVO_FREE(kMemTempAlloc, (ptr)))
#include <stb/stb_image_resize.h>

namespace
{
struct WorkingLayout
{
    TextureFormat format;
    int channels;
    int alphaChannel; // -1 when none
    bool isFloat;
};

// In preference order.
constexpr WorkingLayout kWorkingLayouts[] = {
    {kTexFormatAlpha8, 1, 0, false},  {kTexFormatRGB24, 3, -1, false},    {kTexFormatBGR24, 3, -1, false},
    {kTexFormatRGBA32, 4, 3, false},  {kTexFormatBGRA32, 4, 3, false},    {kTexFormatARGB32, 4, 0, false},
    {kTexFormatRGBFloat, 3, -1, true}, {kTexFormatARGBFloat, 4, 0, true}, {kTexFormatRGBAFloat, 4, 3, true},
};

const WorkingLayout* FindLayout(TextureFormat format)
{
    for (const WorkingLayout& layout : kWorkingLayouts)
    {
        if (layout.format == format)
            return &layout;
    }
    return nullptr;
}

struct Contributor
{
    int first;
    int count;
    size_t weightOffset;
};

struct AxisFilter
{
    std::vector<Contributor> contributors;
    std::vector<float> weights;
    std::vector<int> indices; // the input sample of each weight, clamped to the edge
};

// Weights of every output sample along one axis: the kernel widened by the reduction when shrinking,
// input positions clamped to the edge and the weights normalised to sum 1.
AxisFilter BuildAxisFilter(ResampleKernel kernel, int inSize, int outSize)
{
    AxisFilter filter;
    const double scale = double(outSize) / double(inSize);
    const double kernelScale = scale < 1.0 ? scale : 1.0;
    const double radius = 2.0 / kernelScale;
    filter.contributors.resize(size_t(outSize));
    std::vector<float> raw;
    for (int o = 0; o < outSize; ++o)
    {
        const double center = (o + 0.5) / scale;
        const int first = int(std::floor(center - radius - 0.5)) + 1;
        const int last = int(std::floor(center + radius - 0.5));
        raw.clear();
        double total = 0.0;
        for (int i = first; i <= last; ++i)
        {
            const float w = EvaluateResampleKernel(kernel, float((i + 0.5 - center) * kernelScale));
            raw.push_back(w);
            total += w;
        }
        Contributor& c = filter.contributors[size_t(o)];
        c.first = first;
        c.count = int(raw.size());
        c.weightOffset = filter.weights.size();
        for (float w : raw)
            filter.weights.push_back(total != 0.0 ? float(w / total) : 0.0f);
        for (int i = first; i <= last; ++i)
            filter.indices.push_back(std::clamp(i, 0, inSize - 1));
    }
    return filter;
}

template <int Channels>
void FilterRow(const AxisFilter& filter, const float* input, float* out, int outSize)
{
    for (int o = 0; o < outSize; ++o)
    {
        const Contributor& k = filter.contributors[size_t(o)];
        const float* weights = filter.weights.data() + k.weightOffset;
        const int* indices = filter.indices.data() + k.weightOffset;
        float sum[Channels] = {};
        for (int j = 0; j < k.count; ++j)
        {
            const float* sample = input + size_t(indices[j]) * Channels;
            for (int c = 0; c < Channels; ++c)
                sum[c] += weights[j] * sample[c];
        }
        for (int c = 0; c < Channels; ++c)
            out[size_t(o) * Channels + c] = sum[c];
    }
}

// Float samples are converted without clamping, so HDR values above one keep their range through sRGB.
float SRGBToLinear(float v)
{
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float LinearToSRGB(float v)
{
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

stbir_filter LibraryFilter(ResampleKernel kernel)
{
    switch (kernel)
    {
        case kResampleMitchell: return STBIR_FILTER_MITCHELL;
        case kResampleCubicBSpline: return STBIR_FILTER_CUBICBSPLINE;
        case kResampleNonNegativeMitchell: break;
    }
    return STBIR_FILTER_DEFAULT;
}

const WorkingLayout* ResampleLayout(const BitmapView& source, const BitmapView& dest)
{
    const WorkingLayout* layout = FindLayout(source.GetFormat());
    if (layout == nullptr || source.GetFormat() != dest.GetFormat() || !source.HasPixels() || !dest.HasPixels())
        return nullptr;
    return layout;
}

struct TempFloats
{
    explicit TempFloats(size_t count)
        : data(static_cast<float*>(TOLVO_MALLOC_ALIGNED(kMemTempAlloc, count * sizeof(float), 16)))
    {
    }
    ~TempFloats()
    {
        if (data != nullptr)
            TOLVO_FREE(kMemTempAlloc, data);
    }
    TempFloats(const TempFloats&) = delete;
    TempFloats& operator=(const TempFloats&) = delete;
    float* data;
};
} // namespace

float EvaluateResampleKernel(ResampleKernel kernel, float x)
{
    x = std::fabs(x);
    if (x >= 2.0f)
        return 0.0f;
    switch (kernel)
    {
        case kResampleCubicBSpline:
            return x < 1.0f ? (4.0f + x * x * (3.0f * x - 6.0f)) / 6.0f
                            : (8.0f + x * (-12.0f + x * (6.0f - x))) / 6.0f;
        case kResampleMitchell:
        case kResampleNonNegativeMitchell:
        {
            const float numerator =
                x < 1.0f ? x * x * (21.0f * x - 36.0f) + 16.0f : ((36.0f - 7.0f * x) * x - 60.0f) * x + 32.0f;
            if (kernel == kResampleMitchell)
                return numerator / 18.0f;
            return (numerator / 18.0f + 0.074074075f) * 27.0f / 35.0f;
        }
    }
    return 0.0f;
}

ResampleKernel ChooseResampleKernel(TextureFormat format, int sourceSize, int destSize)
{
    if (destSize >= sourceSize)
        return kResampleCubicBSpline;
    return IsHDRTextureFormat(format) ? kResampleNonNegativeMitchell : kResampleMitchell;
}

TextureFormat ChooseResampleWorkingFormat(TextureFormat source, TextureFormat dest)
{
    if (HasAlphaTextureFormat(source) && !HasAlphaTextureFormat(dest))
    {
        if (FindLayout(source) != nullptr)
            return source;
    }
    else
    {
        for (const WorkingLayout& layout : kWorkingLayouts)
        {
            if (layout.format == source || layout.format == dest)
                return layout.format;
        }
    }
    auto either = [&](TextureFormat f) { return source == f || dest == f; };
    if (either(kTexFormatARGB4444))
        return kTexFormatARGB32;
    if (either(kTexFormatRGBA4444))
        return kTexFormatRGBA32;
    if (either(kTexFormatRGB565))
        return kTexFormatRGB24;
    return kTexFormatNone;
}

bool ResampleImage(const BitmapView& source, const BitmapView& dest, bool sRGB)
{
    const TextureFormat format = source.GetFormat();
    const ResampleKernel horizontal = ChooseResampleKernel(format, source.GetWidth(), dest.GetWidth());
    const ResampleKernel vertical = ChooseResampleKernel(format, source.GetHeight(), dest.GetHeight());
    // The library takes no custom kernel: an image that shrinks with the non-negative kernel on either axis
    // goes through our own resampler for both.
    if (horizontal == kResampleNonNegativeMitchell || vertical == kResampleNonNegativeMitchell)
        return ResampleImageSeparable(source, dest, sRGB, horizontal, vertical);
    return ResampleImageWithLibrary(source, dest, sRGB, horizontal, vertical);
}

bool ResampleImageWithLibrary(const BitmapView& source, const BitmapView& dest, bool sRGB,
                              ResampleKernel horizontal, ResampleKernel vertical)
{
    const WorkingLayout* layout = ResampleLayout(source, dest);
    if (layout == nullptr || horizontal == kResampleNonNegativeMitchell || vertical == kResampleNonNegativeMitchell)
        return false;
    // The pixels are treated as premultiplied: every channel, alpha included, is filtered on its own.
    return stbir_resize(source.GetPixels(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(),
                        dest.GetPixels(), dest.GetWidth(), dest.GetHeight(), dest.GetRowBytes(),
                        layout->isFloat ? STBIR_TYPE_FLOAT : STBIR_TYPE_UINT8, layout->channels,
                        layout->alphaChannel, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                        LibraryFilter(horizontal), LibraryFilter(vertical),
                        sRGB ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

bool ResampleImageSeparable(const BitmapView& source, const BitmapView& dest, bool sRGB,
                            ResampleKernel horizontal, ResampleKernel vertical)
{
    const WorkingLayout* layout = ResampleLayout(source, dest);
    if (layout == nullptr)
        return false;
    const int channels = layout->channels;
    const int inW = source.GetWidth(), inH = source.GetHeight();
    const int outW = dest.GetWidth(), outH = dest.GetHeight();
    const AxisFilter hFilter = BuildAxisFilter(horizontal, inW, outW);
    const AxisFilter vFilter = BuildAxisFilter(vertical, inH, outH);

    // The input rows one output row needs form a window that only moves down, so the rows filtered across are
    // kept in a ring as tall as the widest window rather than as tall as the image: each input row is decoded
    // (to linear light for sRGB colour) and filtered across once.
    int ringRows = 1;
    for (const Contributor& k : vFilter.contributors)
    {
        const int* indices = vFilter.indices.data() + k.weightOffset;
        const auto [lowest, highest] = std::minmax_element(indices, indices + k.count);
        if (k.count > 0)
            ringRows = std::max(ringRows, *highest - *lowest + 1);
    }
    const size_t rowSamples = size_t(outW) * size_t(channels);
    TempFloats ring(rowSamples * size_t(ringRows));
    TempFloats decoded(size_t(inW) * size_t(channels));
    TempFloats sums(rowSamples);
    if (ring.data == nullptr || decoded.data == nullptr || sums.data == nullptr)
        return false;
    std::vector<int> ringRow(size_t(ringRows), -1); // the input row each slot holds

    float toFloat[256];
    for (int i = 0; i < 256; ++i)
        toFloat[i] = float(i) / 255.0f;
    float toLinear[256];
    for (int i = 0; i < 256; ++i)
        toLinear[i] = SRGBToLinear(toFloat[i]);

    auto filteredRow = [&](int y) {
        float* out = ring.data + size_t(y % ringRows) * rowSamples;
        if (ringRow[size_t(y % ringRows)] == y)
            return static_cast<const float*>(out);
        ringRow[size_t(y % ringRows)] = y;
        const uint8_t* row = source.GetRow(y);
        for (int x = 0; x < inW; ++x)
        {
            for (int c = 0; c < channels; ++c)
            {
                const bool colour = sRGB && c != layout->alphaChannel;
                float v;
                if (layout->isFloat)
                {
                    std::memcpy(&v, row + (size_t(x) * channels + c) * 4, 4);
                    if (colour)
                        v = SRGBToLinear(v);
                }
                else
                {
                    const uint8_t byte = row[size_t(x) * channels + c];
                    v = colour ? toLinear[byte] : toFloat[byte];
                }
                decoded.data[size_t(x) * channels + c] = v;
            }
        }
        switch (channels)
        {
            case 1: FilterRow<1>(hFilter, decoded.data, out, outW); break;
            case 3: FilterRow<3>(hFilter, decoded.data, out, outW); break;
            default: FilterRow<4>(hFilter, decoded.data, out, outW); break;
        }
        return static_cast<const float*>(out);
    };

    for (int o = 0; o < outH; ++o)
    {
        const Contributor& k = vFilter.contributors[size_t(o)];
        std::fill(sums.data, sums.data + rowSamples, 0.0f);
        for (int j = 0; j < k.count; ++j)
        {
            const float weight = vFilter.weights[k.weightOffset + size_t(j)];
            const float* input = filteredRow(vFilter.indices[k.weightOffset + size_t(j)]);
            for (size_t i = 0; i < rowSamples; ++i)
                sums.data[i] += weight * input[i];
        }
        uint8_t* row = dest.GetRow(o);
        for (size_t i = 0; i < rowSamples; ++i)
        {
            const bool colour = sRGB && int(i % size_t(channels)) != layout->alphaChannel;
            float v = sums.data[i];
            if (layout->isFloat)
            {
                if (colour)
                    v = LinearToSRGB(v);
                std::memcpy(row + i * 4, &v, 4);
                continue;
            }
            // Clamped before encoding; NaN fails both tests and becomes zero.
            v = v >= 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f);
            if (colour)
                v = LinearToSRGB(v);
            row[i] = uint8_t(int(v * 255.0f + 0.5f));
        }
    }
    return true;
}
