// A plain BC7 decoder that reads, for one pixel, every field it needs straight from the block with a bit-by-bit
// reader: the baseline of the codec benchmark and an independent cross-check of DecodeBC7Block in the tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "Runtime/Graphics/Texture/BPTCTables.h"

namespace bc7plain
{
struct PlainBits
{
    const uint8_t* block;
    int position;
    int Read(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i, ++position)
            value |= ((block[position >> 3] >> (position & 7)) & 1) << i;
        return value;
    }
};

inline void PlainBC7Pixel(const uint8_t* block, int pixel, uint8_t out[4])
{
    static const int kModes[8][10] = {{3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0},
                                      {3, 6, 0, 0, 5, 0, 0, 0, 2, 0}, {2, 6, 0, 0, 7, 0, 1, 0, 2, 0},
                                      {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
                                      {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0}};
    int mode = 0;
    while (mode < 8 && ((block[0] >> mode) & 1) == 0)
        ++mode;
    if (mode == 8)
    {
        std::memset(out, 0, 4);
        return;
    }
    const int* m = kModes[mode];
    PlainBits bits{block, mode + 1};
    const int partition = bits.Read(m[1]), rotation = bits.Read(m[2]), selection = bits.Read(m[3]);
    const int subsets = m[0], endpoints = 2 * subsets;
    int e[6][4];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < endpoints; ++i)
            e[i][c] = bits.Read(m[4]);
    for (int i = 0; i < endpoints; ++i)
        e[i][3] = m[5] != 0 ? bits.Read(m[5]) : 255;
    int p[6] = {};
    for (int i = 0; i < endpoints && m[6]; ++i)
        p[i] = bits.Read(1);
    for (int s = 0; s < subsets && m[7]; ++s)
        p[2 * s] = p[2 * s + 1] = bits.Read(1);
    const int hasP = m[6] | m[7];
    for (int i = 0; i < endpoints; ++i)
        for (int c = 0; c < 4; ++c)
        {
            if (c == 3 && m[5] == 0)
                continue;
            const int width = (c == 3 ? m[5] : m[4]) + hasP;
            const int v = ((hasP ? (e[i][c] << 1) | p[i] : e[i][c]) << (8 - width));
            e[i][c] = (v | (v >> width)) & 0xFF;
        }
    // Skip the index bits of the pixels before this one.
    int primary = 0, secondary = 0;
    const int indexStart = bits.position;
    for (int q = 0; q <= pixel; ++q)
    {
        const int width = m[8] - (BPTCIsAnchor(subsets, partition, q) ? 1 : 0);
        primary = bits.Read(width);
    }
    if (m[9] != 0)
    {
        bits.position = indexStart + 16 * m[8] - subsets;
        for (int q = 0; q <= pixel; ++q)
            secondary = bits.Read(m[9] - (q == 0 ? 1 : 0));
    }
    const uint8_t* weights = m[8] == 2 ? kBPTCWeights2 : m[8] == 3 ? kBPTCWeights3 : kBPTCWeights4;
    const uint8_t* alphaWeights = weights;
    int colorIndex = primary, alphaIndex = primary;
    if (m[9] != 0)
    {
        alphaWeights = m[9] == 2 ? kBPTCWeights2 : kBPTCWeights3;
        alphaIndex = secondary;
        if (selection)
        {
            std::swap(weights, alphaWeights);
            std::swap(colorIndex, alphaIndex);
        }
    }
    const int s = BPTCSubsetOf(subsets, partition, pixel);
    int rgba[4];
    for (int c = 0; c < 4; ++c)
    {
        const int w = c == 3 ? alphaWeights[alphaIndex] : weights[colorIndex];
        rgba[c] = (w * e[2 * s + 1][c] + (64 - w) * e[2 * s][c] + 32) >> 6;
    }
    if (rotation != 0)
        std::swap(rgba[3], rgba[rotation - 1]);
    for (int c = 0; c < 4; ++c)
        out[c] = uint8_t(rgba[c]);
}

} // namespace bc7plain
