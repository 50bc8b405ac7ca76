// Components move by meaning (R to R, A to A); a component the destination has and the source lacks is 1.0.
// Float to float and half to half copy bits, so NaN payloads and signed zeros survive.
#include "Runtime/Graphics/Image/FloatPixelConverters.h"

#include "Runtime/Math/Half.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>
#include <utility>

namespace
{
constexpr int kFloatFormatCount = 8;

struct FloatLayout
{
    TextureFormat format;
    int componentBytes; // 4 float, 2 half
    int componentCount;
    int slot[4];        // memory position of R, G, B, A; -1 when absent
};

constexpr FloatLayout kLayouts[kFloatFormatCount] = {
    {kTexFormatRFloat, 4, 1, {0, -1, -1, -1}},  {kTexFormatRGFloat, 4, 2, {0, 1, -1, -1}},
    {kTexFormatRGBFloat, 4, 3, {0, 1, 2, -1}},  {kTexFormatRGBAFloat, 4, 4, {0, 1, 2, 3}},
    {kTexFormatARGBFloat, 4, 4, {1, 2, 3, 0}},  {kTexFormatRHalf, 2, 1, {0, -1, -1, -1}},
    {kTexFormatRGHalf, 2, 2, {0, 1, -1, -1}},   {kTexFormatRGBAHalf, 2, 4, {0, 1, 2, 3}},
};

constexpr uint32_t kOneFloatBits = 0x3F800000u;
constexpr uint16_t kOneHalfBits = 0x3C00u;

inline float LoadFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint16_t LoadHalf(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Component c of a pixel as a float (halves exactly widened).
template <int I>
inline float ReadComponent(const uint8_t* pixel, int c)
{
    constexpr FloatLayout L = kLayouts[I];
    const uint8_t* p = pixel + L.slot[c] * L.componentBytes;
    if constexpr (L.componentBytes == 4)
        return LoadFloat(p);
    else
        return HalfToFloat(LoadHalf(p));
}

template <int S, int D>
void FloatToFloatRow(const PixelRowJob* job)
{
    constexpr FloatLayout s = kLayouts[S];
    constexpr FloatLayout d = kLayouts[D];
    constexpr int sb = s.componentBytes * s.componentCount;
    constexpr int db = d.componentBytes * d.componentCount;
    const uint8_t* __restrict source = job->source;
    uint8_t* __restrict dest = job->dest;
    const uint32_t count = job->count;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* in = source + size_t(i) * sb;
        uint8_t* out = dest + size_t(i) * db;
        for (int c = 0; c < 4; ++c)
        {
            if (d.slot[c] < 0)
                continue;
            uint8_t* o = out + d.slot[c] * d.componentBytes;
            const uint8_t* p = s.slot[c] < 0 ? nullptr : in + s.slot[c] * s.componentBytes;
            if constexpr (d.componentBytes == 4)
            {
                uint32_t bits = kOneFloatBits;
                if (p != nullptr && s.componentBytes == 4)
                    std::memcpy(&bits, p, 4);
                else if (p != nullptr)
                {
                    const float f = HalfToFloat(LoadHalf(p));
                    std::memcpy(&bits, &f, 4);
                }
                std::memcpy(o, &bits, 4);
            }
            else
            {
                uint16_t bits = kOneHalfBits;
                if (p != nullptr && s.componentBytes == 2)
                    bits = LoadHalf(p);
                else if (p != nullptr)
                    bits = FloatToHalf(LoadFloat(p));
                std::memcpy(o, &bits, 2);
            }
        }
    }
}

inline uint8_t FloatToByte(float v)
{
    // Written so that a NaN fails the first test and gives 0.
    if (!(v > 0.0f))
        return 0;
    if (v > 1.0f)
        v = 1.0f;
    const float scaled = v * 255.0f;
    return uint8_t(int(scaled + 0.5f));
}

template <int S>
void FloatToARGB32Row(const PixelRowJob* job)
{
    constexpr FloatLayout s = kLayouts[S];
    constexpr int sb = s.componentBytes * s.componentCount;
    const uint8_t* __restrict source = job->source;
    uint8_t* __restrict dest = job->dest;
    const uint32_t count = job->count;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* in = source + size_t(i) * sb;
        uint8_t* out = dest + size_t(i) * 4;
        // ARGB32 byte order: A, R, G, B; R, G, B, A are components 0..3.
        for (int c = 0; c < 4; ++c)
            out[c == 3 ? 0 : c + 1] = s.slot[c] < 0 ? 255 : FloatToByte(ReadComponent<S>(in, c));
    }
}

// RFloat to ARGB32 four pixels at a time, bit-identical to the scalar path: max with 0 first turns a NaN into
// 0, then min with 1, multiply, add 0.5 and truncate, each in single precision.
void RFloatToARGB32Vector(const PixelRowJob* job)
{
    const uint32_t groups = job->count / 4;
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i fill = _mm_set1_epi32(int(0xFFFF00FFu));
    for (uint32_t g = 0; g < groups; ++g)
    {
        __m128 v = _mm_loadu_ps(reinterpret_cast<const float*>(job->source + size_t(g) * 16));
        v = _mm_min_ps(_mm_max_ps(v, zero), one);
        const __m128i r = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, scale), half));
        const __m128i pixels = _mm_or_si128(_mm_slli_epi32(r, 8), fill);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(job->dest + size_t(g) * 16), pixels);
    }
}

constexpr float kInverse255 = 0.0039215689f; // bits 0x3B808081

template <int D>
void ARGB32ToFloatRow(const PixelRowJob* job)
{
    constexpr FloatLayout d = kLayouts[D];
    constexpr int db = d.componentBytes * d.componentCount;
    const uint8_t* __restrict source = job->source;
    uint8_t* __restrict dest = job->dest;
    const uint32_t count = job->count;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* in = source + size_t(i) * 4;
        uint8_t* out = dest + size_t(i) * db;
        for (int c = 0; c < 4; ++c)
        {
            if (d.slot[c] < 0)
                continue;
            const float v = float(in[c == 3 ? 0 : c + 1]) * kInverse255;
            uint8_t* o = out + d.slot[c] * d.componentBytes;
            if constexpr (d.componentBytes == 4)
                std::memcpy(o, &v, 4);
            else
            {
                const uint16_t h = FloatToHalf(v);
                std::memcpy(o, &h, 2);
            }
        }
    }
}

template <int I>
void FloatBilinearRow(const PixelRowJob* job)
{
    constexpr FloatLayout L = kLayouts[I];
    constexpr int bytes = L.componentBytes * L.componentCount;
    const uint64_t last = job->sourceWidth == 0 ? 0 : job->sourceWidth - 1;
    const float fy = job->yFraction.real;
    uint64_t x = job->xStart;
    for (uint32_t n = 0; n < job->count; ++n, x += job->xStep)
    {
        const uint64_t c = std::min(x >> 16, last);
        const uint64_t c1 = std::min(c + 1, last);
        const float fx = float(uint32_t(x & 0xFFFF)) * (1.0f / 65536.0f);
        for (int k = 0; k < L.componentCount; ++k)
        {
            const size_t offset = size_t(k) * L.componentBytes;
            float p0, p1, q0, q1;
            if constexpr (L.componentBytes == 4)
            {
                p0 = LoadFloat(job->source + c * bytes + offset);
                p1 = LoadFloat(job->source + c1 * bytes + offset);
                q0 = LoadFloat(job->source2 + c * bytes + offset);
                q1 = LoadFloat(job->source2 + c1 * bytes + offset);
            }
            else
            {
                p0 = HalfToFloat(LoadHalf(job->source + c * bytes + offset));
                p1 = HalfToFloat(LoadHalf(job->source + c1 * bytes + offset));
                q0 = HalfToFloat(LoadHalf(job->source2 + c * bytes + offset));
                q1 = HalfToFloat(LoadHalf(job->source2 + c1 * bytes + offset));
            }
            const float top = p0 * (1.0f - fx) + p1 * fx;
            const float bottom = q0 * (1.0f - fx) + q1 * fx;
            const float result = top * (1.0f - fy) + bottom * fy;
            uint8_t* o = job->dest + size_t(n) * bytes + offset;
            if constexpr (L.componentBytes == 4)
                std::memcpy(o, &result, 4);
            else
            {
                const uint16_t h = FloatToHalf(result);
                std::memcpy(o, &h, 2);
            }
        }
    }
}


template <int S, int... Ds>
constexpr void FillRow(PixelRowFunction (&row)[kFloatFormatCount], std::integer_sequence<int, Ds...>)
{
    ((row[Ds] = (S == Ds ? nullptr : &FloatToFloatRow<S, Ds>)), ...);
}

struct ConverterTables
{
    PixelRowFunction convert[kFloatFormatCount][kFloatFormatCount] = {};
    SimdRowConverter toARGB32[kFloatFormatCount] = {};
    PixelRowFunction fromARGB32[kFloatFormatCount] = {};
    PixelRowFunction bilinear[kFloatFormatCount] = {};
};

template <int... Ss>
constexpr ConverterTables BuildTables(std::integer_sequence<int, Ss...> all)
{
    ConverterTables t;
    (FillRow<Ss>(t.convert[Ss], all), ...);
    ((t.toARGB32[Ss] = SimdRowConverter{&FloatToARGB32Row<Ss>, nullptr, 0}), ...);
    ((t.fromARGB32[Ss] = &ARGB32ToFloatRow<Ss>), ...);
    ((t.bilinear[Ss] = &FloatBilinearRow<Ss>), ...);
    t.toARGB32[0].vector = &RFloatToARGB32Vector;
    t.toARGB32[0].vectorStep = 4;
    return t;
}

constexpr ConverterTables kTables = BuildTables(std::make_integer_sequence<int, kFloatFormatCount>());

// Whole vector steps first when there are at least two of them, the rest pixel by pixel.
void SplitInvoker(const PixelRowJob* job, const void* target)
{
    const SimdRowConverter* converter = static_cast<const SimdRowConverter*>(target);
    const uint32_t steps = job->count / converter->vectorStep;
    if (steps <= 1)
    {
        converter->scalar(job);
        return;
    }
    converter->vector(job);
    const uint32_t done = steps * converter->vectorStep;
    PixelRowJob rest = *job;
    rest.dest += size_t(done) * job->destBytesPerPixel;
    rest.source += size_t(done) * job->sourceBytesPerPixel;
    rest.count = job->count - done;
    converter->scalar(&rest);
}
} // namespace

int GetFloatFormatIndex(TextureFormat format)
{
    for (int i = 0; i < kFloatFormatCount; ++i)
    {
        if (kLayouts[i].format == format)
            return i;
    }
    return -1;
}

PixelRowCall GetFloatConverter(TextureFormat source, TextureFormat dest)
{
    const int s = GetFloatFormatIndex(source);
    const int d = GetFloatFormatIndex(dest);
    return s < 0 || d < 0 ? PixelRowCall() : MakePlainRowCall(kTables.convert[s][d]);
}

PixelRowCall GetFloatToARGB32Converter(TextureFormat source)
{
    const int s = GetFloatFormatIndex(source);
    if (s < 0)
        return PixelRowCall();
    const SimdRowConverter& converter = kTables.toARGB32[s];
    if (converter.vector == nullptr)
        return MakePlainRowCall(converter.scalar);
    PixelRowCall call;
    call.invoker = &SplitInvoker;
    call.target = &converter;
    return call;
}

PixelRowCall GetARGB32ToFloatConverter(TextureFormat dest)
{
    const int d = GetFloatFormatIndex(dest);
    return d < 0 ? PixelRowCall() : MakePlainRowCall(kTables.fromARGB32[d]);
}

PixelRowCall GetFloatBilinearScaler(TextureFormat format)
{
    const int i = GetFloatFormatIndex(format);
    return i < 0 ? PixelRowCall() : MakePlainRowCall(kTables.bilinear[i]);
}
