// Channel-by-channel conversion between vertex layouts. Elements sit at arbitrary byte offsets inside a
// record (a Float right after a three-byte Color), so every component is read and written with memcpy.
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Half.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
struct HalfByteTables
{
    uint16_t unorm[256]; // H(b / 255)
    uint16_t snorm[256]; // H(s / 127), indexed by the byte's bits
};

const HalfByteTables& GetHalfByteTables()
{
    static const HalfByteTables tables = [] {
        HalfByteTables t;
        for (int b = 0; b < 256; ++b)
        {
            t.unorm[b] = FloatToHalf(static_cast<float>(b) / 255.0f);
            t.snorm[b] = FloatToHalf(static_cast<float>(static_cast<int8_t>(b)) / 127.0f);
        }
        return t;
    }();
    return tables;
}

inline float LoadFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
inline void StoreFloat(uint8_t* p, float f) { std::memcpy(p, &f, 4); }
inline uint16_t LoadU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void StoreU16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

inline uint8_t FloatToUNorm8(float x)
{
    if (std::isnan(x))
        return 0;
    const float c = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
    return static_cast<uint8_t>(static_cast<int32_t>(std::floor(c * 255.0f + 0.5f)));
}

inline uint8_t FloatToSNorm8(float x)
{
    if (std::isnan(x))
        return 0;
    const float c = x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
    return static_cast<uint8_t>(static_cast<int32_t>(std::floor(c * 127.0f + 0.5f)));
}

bool IsFloatFormat(int f) { return f == kChannelFormatFloat || f == kChannelFormatFloat16; }
bool IsByteNormFormat(int f)
{
    return f == kChannelFormatColor || f == kChannelFormatUNorm8 || f == kChannelFormatSNorm8;
}
bool IsIntegerFormat(int f) { return f >= kChannelFormatUInt8 && f <= kChannelFormatSInt32; }
bool IsSignedInteger(int f)
{
    return f == kChannelFormatSInt8 || f == kChannelFormatSInt16 || f == kChannelFormatSInt32;
}

bool IsSupportedPair(int src, int dst)
{
    if (src >= kChannelFormatCount || dst >= kChannelFormatCount)
        return false;
    if (src == dst)
        return true;
    if (IsIntegerFormat(src) && IsIntegerFormat(dst))
        return true;
    if (IsFloatFormat(src))
        return IsFloatFormat(dst) || IsByteNormFormat(dst);
    if (src == kChannelFormatColor || src == kChannelFormatUNorm8 || src == kChannelFormatSNorm8)
        return IsFloatFormat(dst);
    return false;
}

struct ElementWalk
{
    const uint8_t* src;
    uint32_t srcStride;
    uint8_t* dst;
    uint32_t dstStride;
    uint32_t count;
};

// Runs `convert(srcComponent, dstComponent)` on the first n components of every vertex and writes the
// destination's filled components (index 3 gets fill3, the rest zero) from two prepared byte patterns.
template <int SrcSize, int DstSize, class Convert>
void ConvertComponents(const ElementWalk& w, int n, int dstDim, const uint8_t* fill3, Convert convert)
{
    for (uint32_t v = 0; v < w.count; ++v)
    {
        const uint8_t* s = w.src + static_cast<size_t>(v) * w.srcStride;
        uint8_t* d = w.dst + static_cast<size_t>(v) * w.dstStride;
        for (int k = 0; k < n; ++k)
            convert(s + k * SrcSize, d + k * DstSize);
        for (int k = n; k < dstDim; ++k)
        {
            if (k == 3)
                std::memcpy(d + k * DstSize, fill3, DstSize);
            else
                std::memset(d + k * DstSize, 0, DstSize);
        }
    }
}

template <uint32_t N>
void CopyElements(const ElementWalk& w, uint32_t dstBytes)
{
    for (uint32_t v = 0; v < w.count; ++v)
    {
        uint8_t* d = w.dst + static_cast<size_t>(v) * w.dstStride;
        std::memcpy(d, w.src + static_cast<size_t>(v) * w.srcStride, N);
        if (dstBytes > N)
            std::memset(d + N, 0, dstBytes - N);
    }
}

void CopySameFormat(const ElementWalk& w, uint32_t copyBytes, uint32_t dstBytes)
{
    if (copyBytes == dstBytes && w.srcStride == copyBytes && w.dstStride == copyBytes)
    {
        // Tightly packed single-channel streams: one block copy.
        std::memcpy(w.dst, w.src, static_cast<size_t>(copyBytes) * w.count);
        return;
    }
    // Common element sizes get a fixed-size copy the compiler turns into plain loads and stores.
    switch (copyBytes)
    {
        case 4: CopyElements<4>(w, dstBytes); return;
        case 8: CopyElements<8>(w, dstBytes); return;
        case 12: CopyElements<12>(w, dstBytes); return;
        case 16: CopyElements<16>(w, dstBytes); return;
        default: break;
    }
    for (uint32_t v = 0; v < w.count; ++v)
    {
        uint8_t* d = w.dst + static_cast<size_t>(v) * w.dstStride;
        std::memcpy(d, w.src + static_cast<size_t>(v) * w.srcStride, copyBytes);
        std::memset(d + copyBytes, 0, dstBytes - copyBytes);
    }
}

void ConvertIntegers(const ElementWalk& w, int srcFormat, int dstFormat, int n, int dstDim)
{
    const int srcSize = GetVertexChannelFormatSize(srcFormat);
    const int dstSize = GetVertexChannelFormatSize(dstFormat);
    const bool srcSigned = IsSignedInteger(srcFormat);
    for (uint32_t v = 0; v < w.count; ++v)
    {
        const uint8_t* s = w.src + static_cast<size_t>(v) * w.srcStride;
        uint8_t* d = w.dst + static_cast<size_t>(v) * w.dstStride;
        for (int k = 0; k < n; ++k)
        {
            uint32_t raw = 0;
            std::memcpy(&raw, s + k * srcSize, srcSize); // little-endian: the value lands in the low bytes
            uint32_t value = raw;
            if (srcSigned && srcSize < 4)
            {
                const uint32_t signBit = 1u << (srcSize * 8 - 1);
                value = (raw ^ signBit) - signBit;
            }
            std::memcpy(d + k * dstSize, &value, dstSize); // narrowing keeps the low bytes
        }
        std::memset(d + n * dstSize, 0, static_cast<size_t>(dstDim - n) * dstSize);
    }
}

void ConvertChannel(const ElementWalk& w, int channel, int srcFormat, int dstFormat, int srcDim, int dstDim)
{
    const int n = srcDim < dstDim ? srcDim : dstDim;
    if (srcFormat == dstFormat)
    {
        const uint32_t size = GetVertexChannelFormatSize(srcFormat);
        CopySameFormat(w, n * size, dstDim * size);
        return;
    }
    if (IsIntegerFormat(srcFormat))
    {
        ConvertIntegers(w, srcFormat, dstFormat, n, dstDim);
        return;
    }
    // The fourth component of a position defaults to 1 (a point); every other filled component is 0.
    const float fillValue = channel == kShaderChannelVertex ? 1.0f : 0.0f;
    uint8_t fill3[4] = {};
    switch (dstFormat)
    {
        case kChannelFormatFloat: StoreFloat(fill3, fillValue); break;
        case kChannelFormatFloat16: StoreU16(fill3, FloatToHalf(fillValue)); break;
        case kChannelFormatSNorm8: fill3[0] = FloatToSNorm8(fillValue); break;
        default: fill3[0] = FloatToUNorm8(fillValue); break;
    }
    const HalfByteTables& tables = GetHalfByteTables();
    const bool dstUNorm = dstFormat == kChannelFormatColor || dstFormat == kChannelFormatUNorm8;
    if (srcFormat == kChannelFormatFloat)
    {
        if (dstFormat == kChannelFormatFloat16)
            ConvertComponents<4, 2>(w, n, dstDim, fill3,
                                    [](const uint8_t* s, uint8_t* d) { StoreU16(d, FloatToHalf(LoadFloat(s))); });
        else if (dstUNorm)
            ConvertComponents<4, 1>(w, n, dstDim, fill3,
                                    [](const uint8_t* s, uint8_t* d) { *d = FloatToUNorm8(LoadFloat(s)); });
        else
            ConvertComponents<4, 1>(w, n, dstDim, fill3,
                                    [](const uint8_t* s, uint8_t* d) { *d = FloatToSNorm8(LoadFloat(s)); });
    }
    else if (srcFormat == kChannelFormatFloat16)
    {
        if (dstFormat == kChannelFormatFloat)
            ConvertComponents<2, 4>(w, n, dstDim, fill3,
                                    [](const uint8_t* s, uint8_t* d) { StoreFloat(d, HalfToFloat(LoadU16(s))); });
        else if (dstUNorm)
            ConvertComponents<2, 1>(w, n, dstDim, fill3, [](const uint8_t* s, uint8_t* d) {
                *d = FloatToUNorm8(HalfToFloat(LoadU16(s)));
            });
        else
            ConvertComponents<2, 1>(w, n, dstDim, fill3, [](const uint8_t* s, uint8_t* d) {
                *d = FloatToSNorm8(HalfToFloat(LoadU16(s)));
            });
    }
    else if (srcFormat == kChannelFormatSNorm8)
    {
        if (dstFormat == kChannelFormatFloat)
            ConvertComponents<1, 4>(w, n, dstDim, fill3, [](const uint8_t* s, uint8_t* d) {
                StoreFloat(d, static_cast<float>(static_cast<int8_t>(*s)) * 0.007874015718698502f);
            });
        else
            ConvertComponents<1, 2>(w, n, dstDim, fill3,
                                    [&tables](const uint8_t* s, uint8_t* d) { StoreU16(d, tables.snorm[*s]); });
    }
    else // Color or UNorm8
    {
        if (dstFormat == kChannelFormatFloat)
            ConvertComponents<1, 4>(w, n, dstDim, fill3, [](const uint8_t* s, uint8_t* d) {
                StoreFloat(d, static_cast<float>(*s) / 255.0f);
            });
        else
            ConvertComponents<1, 2>(w, n, dstDim, fill3,
                                    [&tables](const uint8_t* s, uint8_t* d) { StoreU16(d, tables.unorm[*s]); });
    }
}
} // namespace

void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams,
                           const ChannelInfo* srcChannels, const uint8_t* srcData, const StreamInfo* dstStreams,
                           const ChannelInfo* dstChannels, uint8_t* dstData)
{
    if (static_cast<int32_t>(channelMask) <= 0 || srcData == nullptr || dstData == nullptr)
        return;
    for (int i = 0; i < kShaderChannelCount && (1u << i) <= channelMask; ++i)
    {
        if ((channelMask & (1u << i)) == 0)
            continue;
        const ChannelInfo& sc = srcChannels[i];
        const ChannelInfo& dc = dstChannels[i];
        const int srcDim = sc.GetDimension();
        const int dstDim = dc.GetDimension();
        if (dstDim == 0 || dc.stream >= kMaxVertexStreams || sc.stream >= kMaxVertexStreams)
            continue;
        if (!IsSupportedPair(sc.format, dc.format))
        {
            ErrorString(Format("Unsupported conversion of vertex data (format %d to %d, dimensions %d to %d)",
                               static_cast<int>(sc.format), static_cast<int>(dc.format), srcDim, dstDim)
                            .c_str());
            continue;
        }
        const StreamInfo& ss = srcStreams[sc.stream];
        const StreamInfo& ds = dstStreams[dc.stream];
        const ElementWalk walk = {srcData + ss.offset + sc.offset, ss.stride, dstData + ds.offset + dc.offset,
                                  ds.stride, vertexCount};
        ConvertChannel(walk, i, sc.format, dc.format, srcDim, dstDim);
    }
}

void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& src, VertexData& dst)
{
    ConvertVertexChannels(vertexCount, channelMask, src.GetStreams(), src.GetChannels(), src.GetDataPtr(),
                          dst.GetStreams(), dst.GetChannels(), dst.GetDataPtr());
}
