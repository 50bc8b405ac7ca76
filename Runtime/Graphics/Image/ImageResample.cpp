#include "Runtime/Graphics/Image/ImageResample.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Math/Color.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

float SRGBToLinear(float v)
{
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float LinearToSRGB(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    if (v >= 1.0f)
        return 1.0f;
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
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
    return ResampleImageWithKernels(source, dest, sRGB,
                                    ChooseResampleKernel(format, source.GetWidth(), dest.GetWidth()),
                                    ChooseResampleKernel(format, source.GetHeight(), dest.GetHeight()));
}

bool ResampleImageWithKernels(const BitmapView& source, const BitmapView& dest, bool sRGB,
                              ResampleKernel horizontal, ResampleKernel vertical)
{
    const WorkingLayout* layout = FindLayout(source.GetFormat());
    if (layout == nullptr || source.GetFormat() != dest.GetFormat() || !source.HasPixels() || !dest.HasPixels())
        return false;
    const int channels = layout->channels;
    const int inW = source.GetWidth(), inH = source.GetHeight();
    const int outW = dest.GetWidth(), outH = dest.GetHeight();
    const AxisFilter hFilter = BuildAxisFilter(horizontal, inW, outW);
    const AxisFilter vFilter = BuildAxisFilter(vertical, inH, outH);

    // Each input row is decoded to float (linear light for sRGB colour) and filtered across into `across`
    // (outW x inH samples); the vertical pass then filters down and encodes.
    const size_t acrossCount = size_t(outW) * size_t(inH) * size_t(channels);
    TempFloats across(acrossCount);
    TempFloats decoded(size_t(inW) * size_t(channels));
    if (across.data == nullptr || decoded.data == nullptr)
        return false;

    float toFloat[256];
    for (int i = 0; i < 256; ++i)
        toFloat[i] = float(i) / 255.0f;
    float toLinear[256];
    for (int i = 0; i < 256; ++i)
        toLinear[i] = SRGBToLinear(toFloat[i]);

    for (int y = 0; y < inH; ++y)
    {
        const uint8_t* row = source.GetRow(y);
        for (int x = 0; x < inW; ++x)
        {
            for (int c = 0; c < channels; ++c)
            {
                float v;
                if (layout->isFloat)
                    std::memcpy(&v, row + (size_t(x) * channels + c) * 4, 4);
                else
                {
                    const uint8_t byte = row[size_t(x) * channels + c];
                    v = sRGB && c != layout->alphaChannel ? toLinear[byte] : toFloat[byte];
                }
                decoded.data[size_t(x) * channels + c] = v;
            }
        }
        float* out = across.data + size_t(y) * outW * channels;
        switch (channels)
        {
            case 1: FilterRow<1>(hFilter, decoded.data, out, outW); break;
            case 3: FilterRow<3>(hFilter, decoded.data, out, outW); break;
            default: FilterRow<4>(hFilter, decoded.data, out, outW); break;
        }
    }

    const size_t rowSamples = size_t(outW) * size_t(channels);
    TempFloats sums(rowSamples);
    if (sums.data == nullptr)
        return false;
    for (int o = 0; o < outH; ++o)
    {
        const Contributor& k = vFilter.contributors[size_t(o)];
        std::fill(sums.data, sums.data + rowSamples, 0.0f);
        for (int j = 0; j < k.count; ++j)
        {
            const float weight = vFilter.weights[k.weightOffset + size_t(j)];
            const float* input = across.data + size_t(vFilter.indices[k.weightOffset + size_t(j)]) * rowSamples;
            for (size_t i = 0; i < rowSamples; ++i)
                sums.data[i] += weight * input[i];
        }
        uint8_t* row = dest.GetRow(o);
        if (layout->isFloat)
        {
            std::memcpy(row, sums.data, rowSamples * 4);
            continue;
        }
        for (size_t i = 0; i < rowSamples; ++i)
        {
            const bool colour = int(i % size_t(channels)) != layout->alphaChannel;
            float v = sRGB && colour ? LinearToSRGB(sums.data[i]) : std::clamp(sums.data[i], 0.0f, 1.0f);
            if (!(v >= 0.0f))
                v = 0.0f;
            row[i] = uint8_t(int(v * 255.0f + 0.5f));
        }
    }
    return true;
}
