// Every integer converter reads a source pixel whole, widens its channels to ARGB32 (repeating top bits) and
// narrows them into the destination (keeping top bits). Widening then narrowing gives exactly the direct
// per-field rules (4 -> 5 bits is (v << 1) | (v >> 3) either way), so one template per pair serves the
// direct converters and the hub steps alike.
#include "Runtime/Graphics/Image/PixelConverters.h"

#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/SpriteRenderer/PixelFormatDesc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace
{
constexpr int kFormatCount = 15;

constexpr TextureFormat kIndexToFormat[kFormatCount] = {
    TextureFormat(-1), kTexFormatARGB32,   kTexFormatL8,     kTexFormatAlpha8,   kTexFormatRGB565,
    kTexFormatRGB24,   kTexFormatARGB1555, kTexFormatARGB4444, kTexFormatBGR24,  kTexFormatABGR32,
    kTexFormatRGBA4444, kTexFormatBGRA32,  kTexFormatRGBA32, kTexFormatR8,       kTexFormatRG16,
};

constexpr LuminanceWeightTable BuildLuminanceTable()
{
    LuminanceWeightTable table{};
    for (int i = 0; i < 256; ++i)
    {
        table[i][0] = uint8_t(float(i) * 0.299f);
        table[i][1] = uint8_t(float(i) * 0.587f);
        table[i][2] = uint8_t(float(i) * 0.114f);
        table[i][3] = 0;
    }
    return table;
}

constexpr int BytesOf(int format)
{
    switch (format)
    {
        case kTexFormatL8:
        case kTexFormatAlpha8:
        case kTexFormatR8: return 1;
        case kTexFormatRGB565:
        case kTexFormatARGB1555:
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444:
        case kTexFormatRG16: return 2;
        case kTexFormatRGB24:
        case kTexFormatBGR24: return 3;
        default: return 4;
    }
}

struct ARGB
{
    uint32_t a, r, g, b;
};

constexpr uint32_t Widen4(uint32_t v) { return v * 17; }
constexpr uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }
constexpr uint32_t Widen6(uint32_t v) { return (v << 2) | (v >> 4); }

inline uint32_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void Store16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

template <int F>
inline ARGB Decode(const uint8_t* p)
{
    if constexpr (F == kTexFormatARGB32)
        return {p[0], p[1], p[2], p[3]};
    else if constexpr (F == kTexFormatL8)
        return {255, p[0], p[0], p[0]};
    else if constexpr (F == kTexFormatAlpha8)
        return {p[0], 0, 0, 0};
    else if constexpr (F == kTexFormatRGB565)
    {
        const uint32_t v = Load16(p);
        return {255, Widen5(v >> 11), Widen6((v >> 5) & 63), Widen5(v & 31)};
    }
    else if constexpr (F == kTexFormatRGB24)
        return {255, p[0], p[1], p[2]};
    else if constexpr (F == kTexFormatARGB1555)
    {
        const uint32_t v = Load16(p);
        return {(v & 0x8000) ? 255u : 0u, Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31)};
    }
    else if constexpr (F == kTexFormatARGB4444)
    {
        const uint32_t v = Load16(p);
        return {Widen4(v >> 12), Widen4((v >> 8) & 15), Widen4((v >> 4) & 15), Widen4(v & 15)};
    }
    else if constexpr (F == kTexFormatBGR24)
        return {255, p[2], p[1], p[0]};
    else if constexpr (F == kTexFormatABGR32)
        return {p[0], p[3], p[2], p[1]};
    else if constexpr (F == kTexFormatRGBA4444)
    {
        const uint32_t v = Load16(p);
        return {Widen4(v & 15), Widen4(v >> 12), Widen4((v >> 8) & 15), Widen4((v >> 4) & 15)};
    }
    else if constexpr (F == kTexFormatBGRA32)
        return {p[3], p[2], p[1], p[0]};
    else if constexpr (F == kTexFormatRGBA32)
        return {p[3], p[0], p[1], p[2]};
    else if constexpr (F == kTexFormatR8)
        return {255, p[0], 255, 255};
    else
    {
        static_assert(F == kTexFormatRG16);
        return {255, p[0], p[1], 255};
    }
}

template <int F>
inline void Encode(uint8_t* p, const ARGB& c)
{
    if constexpr (F == kTexFormatARGB32)
    {
        const uint32_t word = c.a | c.r << 8 | c.g << 16 | c.b << 24;
        std::memcpy(p, &word, 4);
    }
    else if constexpr (F == kTexFormatL8)
        p[0] = uint8_t(kLuminanceWeightTable[c.r][0] + kLuminanceWeightTable[c.g][1] + kLuminanceWeightTable[c.b][2]);
    else if constexpr (F == kTexFormatAlpha8)
        p[0] = uint8_t(c.a);
    else if constexpr (F == kTexFormatRGB565)
        Store16(p, (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
    else if constexpr (F == kTexFormatRGB24)
    {
        p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b);
    }
    else if constexpr (F == kTexFormatARGB1555)
        Store16(p, (c.a >> 7) << 15 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    else if constexpr (F == kTexFormatARGB4444)
        Store16(p, (c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
    else if constexpr (F == kTexFormatBGR24)
    {
        p[0] = uint8_t(c.b), p[1] = uint8_t(c.g), p[2] = uint8_t(c.r);
    }
    else if constexpr (F == kTexFormatABGR32)
    {
        p[0] = uint8_t(c.a), p[1] = uint8_t(c.b), p[2] = uint8_t(c.g), p[3] = uint8_t(c.r);
    }
    else if constexpr (F == kTexFormatRGBA4444)
        Store16(p, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | (c.a >> 4));
    else if constexpr (F == kTexFormatBGRA32)
    {
        p[0] = uint8_t(c.b), p[1] = uint8_t(c.g), p[2] = uint8_t(c.r), p[3] = uint8_t(c.a);
    }
    else if constexpr (F == kTexFormatRGBA32)
    {
        p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
    }
    else if constexpr (F == kTexFormatR8)
        p[0] = uint8_t(c.r);
    else
    {
        static_assert(F == kTexFormatRG16);
        p[0] = uint8_t(c.r), p[1] = uint8_t(c.g);
    }
}

template <int S, int D>
void ConvertRow(const PixelRowJob* job)
{
    constexpr int sb = BytesOf(S);
    constexpr int db = BytesOf(D);
    // Locals, so that stores through dest cannot be taken to change the job.
    const uint8_t* __restrict source = job->source;
    uint8_t* __restrict dest = job->dest;
    const uint32_t count = job->count;
    for (uint32_t i = 0; i < count; ++i, source += sb, dest += db)
        Encode<D>(dest, Decode<S>(source));
}

// ARGB32 to RGBA32 and back are one byte rotation of the little-endian word.
template <int RightShift>
void RotateBytesRow(const PixelRowJob* job)
{
    const uint8_t* __restrict source = job->source;
    uint8_t* __restrict dest = job->dest;
    const uint32_t count = job->count;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t v;
        std::memcpy(&v, source + 4 * size_t(i), 4);
        v = (v >> RightShift) | (v << (32 - RightShift));
        std::memcpy(dest + 4 * size_t(i), &v, 4);
    }
}

struct ConverterTable
{
    PixelRowFunction entries[kFormatCount][kFormatCount] = {};
};

template <int S, int D>
constexpr void Add(ConverterTable& table)
{
    int s = 0, d = 0;
    for (int i = 0; i < kFormatCount; ++i)
    {
        if (kIndexToFormat[i] == S)
            s = i;
        if (kIndexToFormat[i] == D)
            d = i;
    }
    table.entries[s][d] = &ConvertRow<S, D>;
}

template <int S, int... Ds>
constexpr void AddFrom(ConverterTable& table)
{
    (Add<S, Ds>(table), ...);
}

constexpr ConverterTable BuildConverterTable()
{
    ConverterTable t;
    AddFrom<kTexFormatARGB32, kTexFormatL8, kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatARGB1555,
            kTexFormatARGB4444, kTexFormatBGR24, kTexFormatABGR32, kTexFormatRGBA4444, kTexFormatBGRA32,
            kTexFormatRGBA32, kTexFormatR8, kTexFormatRG16>(t);
    AddFrom<kTexFormatL8, kTexFormatARGB32, kTexFormatRGB565, kTexFormatRGB24, kTexFormatARGB4444>(t);
    AddFrom<kTexFormatAlpha8, kTexFormatARGB32>(t);
    AddFrom<kTexFormatRGB565, kTexFormatARGB32, kTexFormatL8, kTexFormatRGB24, kTexFormatARGB4444, kTexFormatBGR24>(t);
    AddFrom<kTexFormatRGB24, kTexFormatARGB32, kTexFormatL8, kTexFormatRGB565, kTexFormatARGB4444>(t);
    AddFrom<kTexFormatARGB1555, kTexFormatARGB32, kTexFormatRGBA32>(t);
    AddFrom<kTexFormatARGB4444, kTexFormatARGB32, kTexFormatL8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatABGR32>(t);
    AddFrom<kTexFormatBGR24, kTexFormatARGB32>(t);
    AddFrom<kTexFormatABGR32, kTexFormatARGB32>(t);
    AddFrom<kTexFormatRGBA4444, kTexFormatARGB32, kTexFormatABGR32>(t);
    AddFrom<kTexFormatBGRA32, kTexFormatARGB32, kTexFormatABGR32>(t);
    AddFrom<kTexFormatRGBA32, kTexFormatARGB32, kTexFormatARGB1555, kTexFormatABGR32>(t);
    AddFrom<kTexFormatR8, kTexFormatARGB32>(t);
    AddFrom<kTexFormatRG16, kTexFormatARGB32>(t);
    t.entries[1][12] = &RotateBytesRow<8>;
    t.entries[12][1] = &RotateBytesRow<24>;
    return t;
}

constexpr ConverterTable kConverters = BuildConverterTable();

// ---- Row scalers ----

inline uint32_t LoadPixel(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    std::memcpy(&v, p, size_t(bytes));
    return v;
}

template <int Bytes>
void NearestRow(const PixelRowJob* job)
{
    const uint64_t last = job->sourceWidth == 0 ? 0 : job->sourceWidth - 1;
    uint64_t x = job->xStart;
    for (uint32_t n = 0; n < job->count; ++n, x += job->xStep)
        std::memcpy(job->dest + size_t(n) * Bytes, job->source + std::min(x >> 16, last) * Bytes, Bytes);
}

struct Field
{
    uint8_t shift;
    uint8_t bits;
};

// Bilinear blend of every field with K-bit weights; each of the three steps truncates.
template <int Bytes, int K, int FieldCount>
void BilinearRow(const PixelRowJob* job, const Field (&fields)[FieldCount])
{
    constexpr uint64_t W = uint64_t(1) << K;
    const uint64_t last = job->sourceWidth == 0 ? 0 : job->sourceWidth - 1;
    const uint64_t fy = (job->yFraction.integer & 0xFFFF) >> (16 - K);
    uint64_t x = job->xStart;
    for (uint32_t n = 0; n < job->count; ++n, x += job->xStep)
    {
        const uint64_t c = std::min(x >> 16, last);
        const uint64_t c1 = std::min(c + 1, last);
        const uint64_t fx = (x >> (16 - K)) & (W - 1);
        const uint32_t p0 = LoadPixel(job->source + c * Bytes, Bytes);
        const uint32_t p1 = LoadPixel(job->source + c1 * Bytes, Bytes);
        const uint32_t q0 = LoadPixel(job->source2 + c * Bytes, Bytes);
        const uint32_t q1 = LoadPixel(job->source2 + c1 * Bytes, Bytes);
        uint32_t out = 0;
        for (const Field& f : fields)
        {
            const uint32_t mask = (1u << f.bits) - 1u;
            const uint64_t top = (((p0 >> f.shift) & mask) * (W - fx) + ((p1 >> f.shift) & mask) * fx) >> K;
            const uint64_t bottom = (((q0 >> f.shift) & mask) * (W - fx) + ((q1 >> f.shift) & mask) * fx) >> K;
            const uint64_t result = (top * (W - fy) + bottom * fy) >> K;
            out |= uint32_t(result) << f.shift;
        }
        std::memcpy(job->dest + size_t(n) * Bytes, &out, Bytes);
    }
}

constexpr Field kOneByte[] = {{0, 8}};
constexpr Field kRGB565Fields[] = {{11, 5}, {5, 6}, {0, 5}};
constexpr Field kThreeBytes[] = {{0, 8}, {8, 8}, {16, 8}};
constexpr Field kNibbles[] = {{0, 4}, {4, 4}, {8, 4}, {12, 4}};
constexpr Field kTwoBytes[] = {{0, 8}, {8, 8}};

void BilinearOneByte(const PixelRowJob* job) { BilinearRow<1, 8>(job, kOneByte); }
void BilinearRGB565(const PixelRowJob* job) { BilinearRow<2, 5>(job, kRGB565Fields); }
void BilinearThreeBytes(const PixelRowJob* job) { BilinearRow<3, 8>(job, kThreeBytes); }
void BilinearNibbles(const PixelRowJob* job) { BilinearRow<2, 4>(job, kNibbles); }
void BilinearTwoBytes(const PixelRowJob* job) { BilinearRow<2, 16>(job, kTwoBytes); }
// Four 8-bit fields blended two at a time: the even and odd bytes spread into 16-bit lanes (0x00FF00FF), where
// no lane's sum can spill into the next, so every field truncates exactly as when blended alone.
void BilinearFourBytes(const PixelRowJob* job)
{
    constexpr uint32_t kLanes = 0x00FF00FFu;
    const uint64_t last = job->sourceWidth == 0 ? 0 : job->sourceWidth - 1;
    const uint32_t fy = (job->yFraction.integer & 0xFFFF) >> 8;
    const uint32_t* upper = reinterpret_cast<const uint32_t*>(job->source);
    const uint32_t* lower = reinterpret_cast<const uint32_t*>(job->source2);
    const uint64_t step = job->xStep;
    const uint32_t count = job->count;
    uint8_t* __restrict dest = job->dest;
    uint64_t x = job->xStart;
    for (uint32_t n = 0; n < count; ++n, x += step)
    {
        const uint64_t c = std::min(x >> 16, last);
        const uint64_t c1 = std::min(c + 1, last);
        const uint32_t fx = uint32_t(x >> 8) & 0xFF;
        uint32_t p0, p1, q0, q1;
        std::memcpy(&p0, upper + c, 4);
        std::memcpy(&p1, upper + c1, 4);
        std::memcpy(&q0, lower + c, 4);
        std::memcpy(&q1, lower + c1, 4);
        auto blend = [](uint32_t a, uint32_t b, uint32_t f) {
            return ((a * (256 - f) + b * f) >> 8) & kLanes;
        };
        const uint32_t topEven = blend(p0 & kLanes, p1 & kLanes, fx);
        const uint32_t topOdd = blend((p0 >> 8) & kLanes, (p1 >> 8) & kLanes, fx);
        const uint32_t bottomEven = blend(q0 & kLanes, q1 & kLanes, fx);
        const uint32_t bottomOdd = blend((q0 >> 8) & kLanes, (q1 >> 8) & kLanes, fx);
        const uint32_t out = blend(topEven, bottomEven, fy) | (blend(topOdd, bottomOdd, fy) << 8);
        std::memcpy(dest + size_t(n) * 4, &out, 4);
    }
}

constexpr PixelRowFunction kBilinearScalers[kFormatCount] = {
    nullptr,          BilinearFourBytes, BilinearOneByte, BilinearOneByte,   BilinearRGB565,
    BilinearThreeBytes, nullptr,         BilinearNibbles, BilinearThreeBytes, BilinearFourBytes,
    BilinearNibbles,  BilinearFourBytes, BilinearFourBytes, BilinearOneByte, BilinearTwoBytes,
};

constexpr PixelRowFunction kNearestScalers[4] = {NearestRow<1>, NearestRow<2>, NearestRow<3>, NearestRow<4>};

void PlainInvoker(const PixelRowJob* job, const void* target)
{
    reinterpret_cast<PixelRowFunction>(const_cast<void*>(target))(job);
}
} // namespace

constexpr LuminanceWeightTable kLuminanceWeightTable = BuildLuminanceTable();

PixelRowCall MakePlainRowCall(PixelRowFunction function)
{
    PixelRowCall call;
    if (function != nullptr)
    {
        call.invoker = &PlainInvoker;
        call.target = reinterpret_cast<const void*>(function);
    }
    return call;
}

int GetPixelFormatIndex(TextureFormat format)
{
    for (int i = 1; i < kFormatCount; ++i)
    {
        if (kIndexToFormat[i] == format)
            return i;
    }
    return 0;
}

bool HasDirectPixelConverter(TextureFormat source, TextureFormat dest)
{
    return kConverters.entries[GetPixelFormatIndex(source)][GetPixelFormatIndex(dest)] != nullptr;
}

PixelRowCall GetPixelRowFunction(TextureFormat source, TextureFormat dest, int kind)
{
    switch (kind)
    {
        case kPixelRowConvert:
            return MakePlainRowCall(kConverters.entries[GetPixelFormatIndex(source)][GetPixelFormatIndex(dest)]);
        case kPixelRowScaleNearest:
        {
            const int bytes = GetPixelFormatDesc(source)->bytesPerPixel;
            return bytes >= 1 && bytes <= 4 ? MakePlainRowCall(kNearestScalers[bytes - 1]) : PixelRowCall();
        }
        case kPixelRowScaleBilinear: return MakePlainRowCall(kBilinearScalers[GetPixelFormatIndex(source)]);
        default: return PixelRowCall();
    }
}

void MakeOneStepPixelConverterChain(PixelConverterChain& chain, PixelRowCall only)
{
    chain.FreeBuffer();
    chain.viaIntermediate = false;
    chain.first = only;
    chain.second = PixelRowCall();
    chain.intermediateBytesPerPixel = 0;
}

void MakeTwoStepPixelConverterChain(PixelConverterChain& chain, PixelRowCall first, PixelRowCall second)
{
    chain.FreeBuffer();
    chain.viaIntermediate = true;
    chain.first = first;
    chain.second = second;
    chain.intermediateBytesPerPixel = GetPixelFormatDesc(kTexFormatARGB32)->bytesPerPixel;
}

void MakePixelConverterChain(PixelConverterChain& chain, TextureFormat source, TextureFormat dest)
{
    const PixelRowCall direct = GetPixelRowFunction(source, dest, kPixelRowConvert);
    if (!direct.IsNull())
        MakeOneStepPixelConverterChain(chain, direct);
    else
        MakeTwoStepPixelConverterChain(chain, GetPixelRowFunction(source, kTexFormatARGB32, kPixelRowConvert),
                                       GetPixelRowFunction(kTexFormatARGB32, dest, kPixelRowConvert));
}

bool PixelConverterChain::Run(uint8_t* dest, const uint8_t* source, uint32_t count, int destBytesPerPixel,
                              int sourceBytesPerPixel)
{
    PixelRowJob job = {};
    job.source = source;
    job.count = count;
    job.sourceBytesPerPixel = uint8_t(sourceBytesPerPixel);
    if (!viaIntermediate)
    {
        job.dest = dest;
        job.destBytesPerPixel = uint8_t(destBytesPerPixel);
        first(&job);
        return true;
    }
    if (capacity < count)
    {
        FreeBuffer();
        const size_t bytes = (size_t(count) + 1) * size_t(intermediateBytesPerPixel);
        buffer = new (std::nothrow) uint8_t[bytes];
        if (buffer == nullptr)
            return false;
        std::memset(buffer + size_t(count) * intermediateBytesPerPixel, 0, size_t(intermediateBytesPerPixel));
        capacity = count;
    }
    job.dest = buffer;
    job.destBytesPerPixel = uint8_t(intermediateBytesPerPixel);
    first(&job);
    job.dest = dest;
    job.source = buffer;
    job.destBytesPerPixel = uint8_t(destBytesPerPixel);
    job.sourceBytesPerPixel = uint8_t(intermediateBytesPerPixel);
    second(&job);
    return true;
}

void PixelConverterChain::FreeBuffer()
{
    delete[] buffer;
    buffer = nullptr;
    capacity = 0;
}
