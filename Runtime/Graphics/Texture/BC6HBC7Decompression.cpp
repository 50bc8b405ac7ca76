// BC7 and BC6H block decoding. Fields are read least significant bit first through one bounded bit reader;
// a read past bit 128 ends the block with opaque black (the published layouts never get there).
#include "Runtime/Graphics/Texture/BC6HBC7Decompression.h"

#include <cstring>
#include <utility>

#include "Runtime/Graphics/Texture/BPTCTables.h"
#include "Runtime/Math/Half.h"

namespace
{
class BlockBitReader
{
public:
    explicit BlockBitReader(const uint8_t* block)
    {
        for (int i = 15; i >= 0; --i)
            m_Bits = (m_Bits << 8) | block[i];
    }

    int Read(int count)
    {
        if (count == 0)
            return 0;
        if (m_Position + count > 128)
        {
            m_Overrun = true;
            m_Position = 128;
            return 0;
        }
        const int value = static_cast<int>((m_Bits >> m_Position) & ((1u << count) - 1));
        m_Position += count;
        return value;
    }
    bool Overrun() const { return m_Overrun; }

private:
    unsigned __int128 m_Bits = 0; // bit i of the block is bit i here
    int m_Position = 0;
    bool m_Overrun = false;
};

void FillBlock(float out[16][4], float r, float g, float b, float a)
{
    for (int p = 0; p < 16; ++p)
    {
        out[p][0] = r;
        out[p][1] = g;
        out[p][2] = b;
        out[p][3] = a;
    }
}

const uint8_t* WeightsFor(int bits)
{
    return bits == 2 ? kBPTCWeights2 : bits == 3 ? kBPTCWeights3 : kBPTCWeights4;
}

inline int Interpolate(int e0, int e1, int weight)
{
    return (weight * e1 + (64 - weight) * e0 + 32) >> 6;
}

// ---- BC7 ----

struct BC7Mode
{
    uint8_t subsets, partitionBits, rotationBits, indexSelectionBits, colorBits, alphaBits, endpointPBits,
        sharedPBits, indexBits, secondaryIndexBits;
};

const BC7Mode kBC7Modes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

inline int ExpandTo8(int value, int bits)
{
    const int shifted = value << (8 - bits);
    return (shifted | (shifted >> bits)) & 0xFF;
}

// ---- BC6H ----

enum BC6HField
{
    R0, G0, B0, R1, G1, B1, R2, G2, B2, R3, G3, B3
};

struct BC6HRun
{
    uint8_t field, firstBit, count;
};

struct BC6HMode
{
    uint8_t transformed, regions, endpointBits, deltaBits[3];
    BC6HRun runs[32];
    uint8_t runCount;
};

#define B1(f, b) {f, b, 1}
const BC6HMode kBC6HModes[14] = {
    // 0: mode bits 00
    {1, 2, 10, {5, 5, 5}, {B1(G2, 4), B1(B2, 4), B1(B3, 4), {R0, 0, 10}, {G0, 0, 10}, {B0, 0, 10}, {R1, 0, 5},
      B1(G3, 4), {G2, 0, 4}, {G1, 0, 5}, B1(B3, 0), {G3, 0, 4}, {B1, 0, 5}, B1(B3, 1), {B2, 0, 4}, {R2, 0, 5},
      B1(B3, 2), {R3, 0, 5}, B1(B3, 3)}, 19},
    // 1: mode bits 01
    {1, 2, 7, {6, 6, 6}, {B1(G2, 5), B1(G3, 4), B1(G3, 5), {R0, 0, 7}, B1(B3, 0), B1(B3, 1), B1(B2, 4), {G0, 0, 7},
      B1(B2, 5), B1(B3, 2), B1(G2, 4), {B0, 0, 7}, B1(B3, 3), B1(B3, 5), B1(B3, 4), {R1, 0, 6}, {G2, 0, 4},
      {G1, 0, 6}, {G3, 0, 4}, {B1, 0, 6}, {B2, 0, 4}, {R2, 0, 6}, {R3, 0, 6}}, 23},
    // 2: 00010
    {1, 2, 11, {5, 4, 4}, {{R0, 0, 10}, {G0, 0, 10}, {B0, 0, 10}, {R1, 0, 5}, B1(R0, 10), {G2, 0, 4}, {G1, 0, 4},
      B1(G0, 10), B1(B3, 0), {G3, 0, 4}, {B1, 0, 4}, B1(B0, 10), B1(B3, 1), {B2, 0, 4}, {R2, 0, 5}, B1(B3, 2),
      {R3, 0, 5}, B1(B3, 3)}, 18},
    // 3: 00110
    {1, 2, 11, {4, 5, 4}, {{R0, 0, 10}, {G0, 0, 10}, {B0, 0, 10}, {R1, 0, 4}, B1(R0, 10), B1(G3, 4), {G2, 0, 4},
      {G1, 0, 5}, B1(G0, 10), {G3, 0, 4}, {B1, 0, 4}, B1(B0, 10), B1(B3, 1), {B2, 0, 4}, {R2, 0, 4}, B1(B3, 0),
      B1(B3, 2), {R3, 0, 4}, B1(G2, 4), B1(B3, 3)}, 20},
    // 4: 01010
    {1, 2, 11, {4, 4, 5}, {{R0, 0, 10}, {G0, 0, 10}, {B0, 0, 10}, {R1, 0, 4}, B1(R0, 10), B1(B2, 4), {G2, 0, 4},
      {G1, 0, 4}, B1(G0, 10), B1(B3, 0), {G3, 0, 4}, {B1, 0, 5}, B1(B0, 10), {B2, 0, 4}, {R2, 0, 4}, B1(B3, 1),
      B1(B3, 2), {R3, 0, 4}, B1(B3, 4), B1(B3, 3)}, 20},
    // 5: 01110
    {1, 2, 9, {5, 5, 5}, {{R0, 0, 9}, B1(B2, 4), {G0, 0, 9}, B1(G2, 4), {B0, 0, 9}, B1(B3, 4), {R1, 0, 5}, B1(G3, 4),
      {G2, 0, 4}, {G1, 0, 5}, B1(B3, 0), {G3, 0, 4}, {B1, 0, 5}, B1(B3, 1), {B2, 0, 4}, {R2, 0, 5}, B1(B3, 2),
      {R3, 0, 5}, B1(B3, 3)}, 19},
    // 6: 10010
    {1, 2, 8, {6, 5, 5}, {{R0, 0, 8}, B1(G3, 4), B1(B2, 4), {G0, 0, 8}, B1(B3, 2), B1(G2, 4), {B0, 0, 8}, B1(B3, 3),
      B1(B3, 4), {R1, 0, 6}, {G2, 0, 4}, {G1, 0, 5}, B1(B3, 0), {G3, 0, 4}, {B1, 0, 5}, B1(B3, 1), {B2, 0, 4},
      {R2, 0, 6}, {R3, 0, 6}}, 19},
    // 7: 10110
    {1, 2, 8, {5, 6, 5}, {{R0, 0, 8}, B1(B3, 0), B1(B2, 4), {G0, 0, 8}, B1(G2, 5), B1(G2, 4), {B0, 0, 8}, B1(G3, 5),
      B1(B3, 4), {R1, 0, 5}, B1(G3, 4), {G2, 0, 4}, {G1, 0, 6}, {G3, 0, 4}, {B1, 0, 5}, B1(B3, 1), {B2, 0, 4},
      {R2, 0, 5}, B1(B3, 2), {R3, 0, 5}, B1(B3, 3)}, 21},
    // 8: 11010
    {1, 2, 8, {5, 5, 6}, {{R0, 0, 8}, B1(B3, 1), B1(B2, 4), {G0, 0, 8}, B1(B2, 5), B1(G2, 4), {B0, 0, 8}, B1(B3, 5),
      B1(B3, 4), {R1, 0, 5}, B1(G3, 4), {G2, 0, 4}, {G1, 0, 5}, B1(B3, 0), {G3, 0, 4}, {B1, 0, 6}, {B2, 0, 4},
      {R2, 0, 5}, B1(B3, 2), {R3, 0, 5}, B1(B3, 3)}, 21},
    // 9: 11110 (not transformed)
    {0, 2, 6, {6, 6, 6}, {{R0, 0, 6}, B1(G3, 4), B1(B3, 0), B1(B3, 1), B1(B2, 4), {G0, 0, 6}, B1(G2, 5), B1(B2, 5),
      B1(B3, 2), B1(G2, 4), {B0, 0, 6}, B1(G3, 5), B1(B3, 3), B1(B3, 5), B1(B3, 4), {R1, 0, 6}, {G2, 0, 4},
      {G1, 0, 6}, {G3, 0, 4}, {B1, 0, 6}, {B2, 0, 4}, {R2, 0, 6}, {R3, 0, 6}}, 23},
    // 10: 00011 (one region, not transformed)
    {0, 1, 10, {10, 10, 10}, {{R0, 0, 10}, {G0, 0, 10}, {B0, 0, 10}, {R1, 0, 10}, {G1, 0, 10}, {B1, 0, 10}}, 6},
    // 11: 00111
    {1, 1, 11, {9, 9, 9}, {{R0, 0, 10}, {G0, 0, 10}, {B0, 0, 10}, {R1, 0, 9}, B1(R0, 10), {G1, 0, 9}, B1(G0, 10),
      {B1, 0, 9}, B1(B0, 10)}, 9},
    // 12: 01011 (the two high base bits come highest first)
    {1, 1, 12, {8, 8, 8}, {{R0, 0, 10}, {G0, 0, 10}, {B0, 0, 10}, {R1, 0, 8}, B1(R0, 11), B1(R0, 10), {G1, 0, 8},
      B1(G0, 11), B1(G0, 10), {B1, 0, 8}, B1(B0, 11), B1(B0, 10)}, 12},
    // 13: 01111 (the six high base bits come highest first)
    {1, 1, 16, {4, 4, 4}, {{R0, 0, 10}, {G0, 0, 10}, {B0, 0, 10}, {R1, 0, 4}, B1(R0, 15), B1(R0, 14), B1(R0, 13),
      B1(R0, 12), B1(R0, 11), B1(R0, 10), {G1, 0, 4}, B1(G0, 15), B1(G0, 14), B1(G0, 13), B1(G0, 12), B1(G0, 11),
      B1(G0, 10), {B1, 0, 4}, B1(B0, 15), B1(B0, 14), B1(B0, 13), B1(B0, 12), B1(B0, 11), B1(B0, 10)}, 24},
};
#undef B1

// Mode index for the 5-bit mode field, -1 where reserved (the two-bit fields 0 and 1 are handled first).
int BC6HModeIndex(int modeField)
{
    switch (modeField)
    {
        case 2: return 2;
        case 6: return 3;
        case 10: return 4;
        case 14: return 5;
        case 18: return 6;
        case 22: return 7;
        case 26: return 8;
        case 30: return 9;
        case 3: return 10;
        case 7: return 11;
        case 11: return 12;
        case 15: return 13;
        default: return -1;
    }
}

inline int SignExtend(int value, int bits)
{
    return (value & (1 << (bits - 1))) != 0 ? value - (1 << bits) : value;
}
} // namespace

void StoreColorAsRGBA32(uint8_t out[4], const float rgba[4])
{
    for (int c = 0; c < 4; ++c)
    {
        float v = rgba[c];
        if (!(v > 0.0f))
            v = 0.0f;
        else if (v > 1.0f)
            v = 1.0f;
        out[c] = static_cast<uint8_t>(static_cast<int>(v * 255.0f + 0.001f));
    }
}

int BC6HUnquantizeUnsigned(int value, int bits)
{
    if (bits >= 15)
        return value;
    if (value == 0)
        return 0;
    if (value == (1 << bits) - 1)
        return 0xFFFF;
    return ((value << 16) + 0x8000) >> bits;
}

void DecodeBC7Block(float out[16][4], const uint8_t block[16])
{
    if (block[0] == 0)
    {
        FillBlock(out, 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const int modeIndex = __builtin_ctz(block[0]);
    const BC7Mode& mode = kBC7Modes[modeIndex];
    BlockBitReader bits(block);
    bits.Read(modeIndex + 1);
    const int partition = bits.Read(mode.partitionBits);
    const int rotation = bits.Read(mode.rotationBits);
    const int indexSelection = bits.Read(mode.indexSelectionBits);

    // endpoints[subset * 2 + end][channel]
    int endpoints[6][4] = {};
    const int endpointCount = mode.subsets * 2;
    for (int c = 0; c < 3; ++c)
        for (int e = 0; e < endpointCount; ++e)
            endpoints[e][c] = bits.Read(mode.colorBits);
    for (int e = 0; e < endpointCount; ++e)
        endpoints[e][3] = mode.alphaBits != 0 ? bits.Read(mode.alphaBits) : 255;

    int pBits[6] = {};
    const bool hasPBits = mode.endpointPBits != 0 || mode.sharedPBits != 0;
    if (mode.endpointPBits != 0)
        for (int e = 0; e < endpointCount; ++e)
            pBits[e] = bits.Read(1);
    else if (mode.sharedPBits != 0)
        for (int s = 0; s < mode.subsets; ++s)
            pBits[2 * s] = pBits[2 * s + 1] = bits.Read(1);

    const int colorBits = mode.colorBits + (hasPBits ? 1 : 0);
    const int alphaBits = mode.alphaBits + (hasPBits ? 1 : 0);
    for (int e = 0; e < endpointCount; ++e)
    {
        for (int c = 0; c < 3; ++c)
        {
            const int v = hasPBits ? (endpoints[e][c] << 1) | pBits[e] : endpoints[e][c];
            endpoints[e][c] = ExpandTo8(v, colorBits);
        }
        if (mode.alphaBits != 0)
        {
            const int v = hasPBits ? (endpoints[e][3] << 1) | pBits[e] : endpoints[e][3];
            endpoints[e][3] = ExpandTo8(v, alphaBits);
        }
    }

    int indices[16];
    int secondary[16] = {};
    for (int p = 0; p < 16; ++p)
        indices[p] = bits.Read(mode.indexBits - (BPTCIsAnchor(mode.subsets, partition, p) ? 1 : 0));
    if (mode.secondaryIndexBits != 0)
        for (int p = 0; p < 16; ++p)
            secondary[p] = bits.Read(mode.secondaryIndexBits - (p == 0 ? 1 : 0));
    if (bits.Overrun())
    {
        FillBlock(out, 0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }

    const uint8_t* colorWeights = WeightsFor(mode.indexBits);
    const uint8_t* alphaWeights = colorWeights;
    const int* colorIndices = indices;
    const int* alphaIndices = indices;
    if (mode.secondaryIndexBits != 0)
    {
        alphaWeights = WeightsFor(mode.secondaryIndexBits);
        alphaIndices = secondary;
        if (indexSelection != 0)
        {
            std::swap(colorWeights, alphaWeights);
            std::swap(colorIndices, alphaIndices);
        }
    }

    for (int p = 0; p < 16; ++p)
    {
        const int subset = BPTCSubsetOf(mode.subsets, partition, p);
        const int* e0 = endpoints[2 * subset];
        const int* e1 = endpoints[2 * subset + 1];
        int rgba[4];
        for (int c = 0; c < 3; ++c)
            rgba[c] = Interpolate(e0[c], e1[c], colorWeights[colorIndices[p]]);
        rgba[3] = Interpolate(e0[3], e1[3], alphaWeights[alphaIndices[p]]);
        if (rotation != 0)
            std::swap(rgba[3], rgba[rotation - 1]);
        for (int c = 0; c < 4; ++c)
            out[p][c] = static_cast<float>(rgba[c]) * 0.003921569f;
    }
}

void DecodeBC6HBlock(float out[16][4], const uint8_t block[16])
{
    BlockBitReader bits(block);
    int modeIndex;
    const int low = bits.Read(2);
    if ((low & 2) == 0)
        modeIndex = low;
    else
        modeIndex = BC6HModeIndex(low | (bits.Read(3) << 2));
    if (modeIndex < 0)
    {
        FillBlock(out, 0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    const BC6HMode& mode = kBC6HModes[modeIndex];

    int endpoints[4][3] = {};
    for (int r = 0; r < mode.runCount; ++r)
    {
        const BC6HRun& run = mode.runs[r];
        const int value = bits.Read(run.count);
        endpoints[run.field / 3][run.field % 3] |= value << run.firstBit;
    }
    const int partition = mode.regions == 2 ? bits.Read(5) : 0;
    const int endpointCount = mode.regions * 2;
    const int mask = (1 << mode.endpointBits) - 1;
    if (mode.transformed != 0)
    {
        // Deltas are signed at their own precision; the result wraps to the endpoint precision and is then
        // read as unsigned, as for data that was encoded signed.
        for (int e = 1; e < endpointCount; ++e)
            for (int c = 0; c < 3; ++c)
                endpoints[e][c] = (endpoints[0][c] + SignExtend(endpoints[e][c], mode.deltaBits[c])) & mask;
    }
    for (int e = 0; e < endpointCount; ++e)
        for (int c = 0; c < 3; ++c)
            endpoints[e][c] = BC6HUnquantizeUnsigned(endpoints[e][c], mode.endpointBits);

    const int indexBits = mode.regions == 2 ? 3 : 4;
    int indices[16];
    for (int p = 0; p < 16; ++p)
        indices[p] = bits.Read(indexBits - (BPTCIsAnchor(mode.regions, partition, p) ? 1 : 0));
    if (bits.Overrun())
    {
        FillBlock(out, 0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }

    const uint8_t* weights = WeightsFor(indexBits);
    for (int p = 0; p < 16; ++p)
    {
        const int region = BPTCSubsetOf(mode.regions, partition, p);
        const int* e0 = endpoints[2 * region];
        const int* e1 = endpoints[2 * region + 1];
        for (int c = 0; c < 3; ++c)
        {
            const int value = BC6HFinishUnquantizeUnsigned(Interpolate(e0[c], e1[c], weights[indices[p]]));
            out[p][c] = HalfToFloat(static_cast<uint16_t>(value));
        }
        out[p][3] = 1.0f;
    }
}

void DecodeBC7Image(int blocksX, int blocksY, int dstWidth, const uint8_t* src, uint8_t* dst)
{
    float pixels[16][4];
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx, src += 16)
        {
            DecodeBC7Block(pixels, src);
            for (int y = 0; y < 4; ++y)
            {
                uint8_t* row = dst + (static_cast<size_t>(by * 4 + y) * dstWidth + bx * 4) * 4;
                for (int x = 0; x < 4; ++x)
                    StoreColorAsRGBA32(row + x * 4, pixels[y * 4 + x]);
            }
        }
    }
}

void DecodeBC6HImage(int blocksX, int blocksY, int dstWidth, const uint8_t* src, void* dst,
                     TextureFormat dstFormat)
{
    const size_t pixelBytes = dstFormat == kTexFormatRGBAHalf ? 8 : dstFormat == kTexFormatRGBAFloat ? 16 : 4;
    uint8_t* out = static_cast<uint8_t*>(dst);
    float pixels[16][4];
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx, src += 16)
        {
            DecodeBC6HBlock(pixels, src);
            for (int y = 0; y < 4; ++y)
            {
                uint8_t* row = out + (static_cast<size_t>(by * 4 + y) * dstWidth + bx * 4) * pixelBytes;
                for (int x = 0; x < 4; ++x)
                {
                    const float* pixel = pixels[y * 4 + x];
                    uint8_t* target = row + x * pixelBytes;
                    if (dstFormat == kTexFormatRGBAHalf)
                    {
                        uint16_t halves[4];
                        for (int c = 0; c < 4; ++c)
                            halves[c] = FloatToHalf(pixel[c]);
                        std::memcpy(target, halves, sizeof(halves));
                    }
                    else if (dstFormat == kTexFormatRGBAFloat)
                        std::memcpy(target, pixel, 16);
                    else
                        StoreColorAsRGBA32(target, pixel);
                }
            }
        }
    }
}
