// RadixSorter: least-significant-digit radix sort of 32-bit keys (unsigned, signed or IEEE floats) into a rank
// list. Ranks survive between sorts, so successive sorts refine the previous order (the last key sorted is
// the primary one).
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

class RadixSorter
{
public:
    RadixSorter();

    RadixSorter& Sort(const uint32_t* keys, uint32_t count, bool signedKeys);
    RadixSorter& SortFloat(const float* keys, uint32_t count);
    // Indices of the keys in sorted order; meaningful until the next sort.
    const uint32_t* GetRanks() const { return m_Ranks.data(); }
    void ResetRanks();

private:
    // Grows the rank buffers for count keys, resetting the ranks to the identity when they grow.
    void EnsureCapacity(uint32_t count);
    // Fills the histograms in rank order; true when the keys are already in order.
    template <class Less>
    bool CountAndCheckSorted(const uint32_t* keys, uint32_t count, Less less);

    uint32_t m_Histogram[4][256];
    uint32_t m_Offsets[256];
    uint32_t m_Capacity = 0;
    dynamic_array<uint32_t> m_Ranks;
    dynamic_array<uint32_t> m_Ranks2;
};
