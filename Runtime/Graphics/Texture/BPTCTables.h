// Constant tables shared by the BC6H and BC7 decoders (and their tests): the published partition shapes of the
// BPTC formats, their anchor pixels and the interpolation weights.
#pragma once

#include <cstdint>

// Two-subset partitions: bit p set means pixel p (raster order) belongs to subset 1.
extern const uint16_t kBPTCPartition2[64];
// Three-subset partitions: the subset (0-2) of each pixel.
extern const uint8_t kBPTCPartition3[64][16];
// Anchor pixel of subset 1 in the two-subset partitions; of subsets 1 and 2 in the three-subset ones.
extern const uint8_t kBPTCAnchor2Of2[64];
extern const uint8_t kBPTCAnchor2Of3[64];
extern const uint8_t kBPTCAnchor3Of3[64];

extern const uint8_t kBPTCWeights2[4];
extern const uint8_t kBPTCWeights3[8];
extern const uint8_t kBPTCWeights4[16];

inline int BPTCSubsetOf(int subsets, int partition, int pixel)
{
    if (subsets == 2)
        return (kBPTCPartition2[partition] >> pixel) & 1;
    if (subsets == 3)
        return kBPTCPartition3[partition][pixel];
    return 0;
}

// Whether pixel is an anchor (its index is stored with one bit less).
inline bool BPTCIsAnchor(int subsets, int partition, int pixel)
{
    if (pixel == 0)
        return true;
    if (subsets == 2)
        return pixel == kBPTCAnchor2Of2[partition];
    if (subsets == 3)
        return pixel == kBPTCAnchor2Of3[partition] || pixel == kBPTCAnchor3Of3[partition];
    return false;
}
