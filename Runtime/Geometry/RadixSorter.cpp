// LSD radix sort with skipped constant bytes and an early exit for sorted input.
#include "Runtime/Geometry/RadixSorter.h"

#include <cstring>
#include <utility>

RadixSorter::RadixSorter() : m_Ranks(kMemGeometry), m_Ranks2(kMemGeometry)
{
    std::memset(m_Histogram, 0, sizeof(m_Histogram));
    std::memset(m_Offsets, 0, sizeof(m_Offsets));
}

void RadixSorter::EnsureCapacity(uint32_t count)
{
    if (count <= m_Capacity)
        return;
    m_Ranks.FreeStorage();
    m_Ranks2.FreeStorage();
    m_Ranks.resize_uninitialized(count);
    m_Ranks2.resize_uninitialized(count);
    m_Capacity = count;
    ResetRanks();
}

void RadixSorter::ResetRanks()
{
    for (uint32_t i = 0; i < m_Capacity; ++i)
        m_Ranks[i] = i;
}

template <class Less>
bool RadixSorter::CountAndCheckSorted(const uint32_t* keys, uint32_t count, Less less)
{
    std::memset(m_Histogram, 0, sizeof(m_Histogram));
    bool sorted = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t key = keys[m_Ranks[i]];
        for (int b = 0; b < 4; ++b)
            ++m_Histogram[b][(key >> (8 * b)) & 0xFF];
        if (sorted && i > 0 && less(key, keys[m_Ranks[i - 1]]))
            sorted = false;
    }
    return sorted;
}

RadixSorter& RadixSorter::Sort(const uint32_t* keys, uint32_t count, bool signedKeys)
{
    EnsureCapacity(count);
    const bool sorted = signedKeys ? CountAndCheckSorted(keys, count,
                                                         [](uint32_t a, uint32_t b) {
                                                             return static_cast<int32_t>(a) < static_cast<int32_t>(b);
                                                         })
                                   : CountAndCheckSorted(keys, count, [](uint32_t a, uint32_t b) { return a < b; });
    if (sorted)
        return *this;

    for (int b = 0; b < 4; ++b)
    {
        const uint32_t* counts = m_Histogram[b];
        const uint32_t firstByte = (keys[m_Ranks[0]] >> (8 * b)) & 0xFF;
        if (counts[firstByte] == count)
            continue;
        if (b == 3 && signedKeys)
        {
            // Negative keys (top byte 128..255) come first.
            uint32_t negatives = 0;
            for (int i = 128; i < 256; ++i)
                negatives += counts[i];
            m_Offsets[0] = negatives;
            for (int i = 1; i < 128; ++i)
                m_Offsets[i] = m_Offsets[i - 1] + counts[i - 1];
            m_Offsets[128] = 0;
            for (int i = 129; i < 256; ++i)
                m_Offsets[i] = m_Offsets[i - 1] + counts[i - 1];
        }
        else
        {
            m_Offsets[0] = 0;
            for (int i = 1; i < 256; ++i)
                m_Offsets[i] = m_Offsets[i - 1] + counts[i - 1];
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t rank = m_Ranks[i];
            m_Ranks2[m_Offsets[(keys[rank] >> (8 * b)) & 0xFF]++] = rank;
        }
        std::swap(m_Ranks, m_Ranks2);
    }
    return *this;
}

RadixSorter& RadixSorter::SortFloat(const float* floatKeys, uint32_t count)
{
    EnsureCapacity(count);
    const uint32_t* keys = reinterpret_cast<const uint32_t*>(floatKeys);
    bool sorted = true;
    {
        std::memset(m_Histogram, 0, sizeof(m_Histogram));
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t key = keys[m_Ranks[i]];
            for (int b = 0; b < 4; ++b)
                ++m_Histogram[b][(key >> (8 * b)) & 0xFF];
            if (sorted && i > 0 && floatKeys[m_Ranks[i]] < floatKeys[m_Ranks[i - 1]])
                sorted = false;
        }
    }
    if (sorted)
        return *this;

    for (int b = 0; b < 4; ++b)
    {
        const uint32_t* counts = m_Histogram[b];
        const uint32_t firstByte = (keys[m_Ranks[0]] >> (8 * b)) & 0xFF;
        if (counts[firstByte] == count)
        {
            // All keys negative: the lower bytes sorted them by magnitude, so the order turns round.
            if (b == 3 && firstByte >= 128)
            {
                for (uint32_t i = 0; i < count; ++i)
                    m_Ranks2[i] = m_Ranks[count - 1 - i];
                std::swap(m_Ranks, m_Ranks2);
            }
            continue;
        }
        if (b < 3)
        {
            m_Offsets[0] = 0;
            for (int i = 1; i < 256; ++i)
                m_Offsets[i] = m_Offsets[i - 1] + counts[i - 1];
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint32_t rank = m_Ranks[i];
                m_Ranks2[m_Offsets[(keys[rank] >> (8 * b)) & 0xFF]++] = rank;
            }
        }
        else
        {
            // Positive buckets follow the negative ones; negative buckets fill backwards (offset decremented
            // before each store) so that more negative values come first.
            uint32_t negatives = 0;
            for (int i = 128; i < 256; ++i)
                negatives += counts[i];
            m_Offsets[0] = negatives;
            for (int i = 1; i < 128; ++i)
                m_Offsets[i] = m_Offsets[i - 1] + counts[i - 1];
            m_Offsets[255] = counts[255];
            for (int i = 254; i >= 128; --i)
                m_Offsets[i] = m_Offsets[i + 1] + counts[i];
            for (uint32_t i = 0; i < count; ++i)
            {
                const uint32_t rank = m_Ranks[i];
                const uint32_t radix = keys[rank] >> 24;
                if (radix < 128)
                    m_Ranks2[m_Offsets[radix]++] = rank;
                else
                    m_Ranks2[--m_Offsets[radix]] = rank;
            }
        }
        std::swap(m_Ranks, m_Ranks2);
    }
    return *this;
}
