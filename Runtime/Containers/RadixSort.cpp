// The byte-wise passes of the radix sort.
#include "Runtime/Containers/RadixSort.h"

#include <cstring>
#include <utility>

void RadixSortByUpperKey(uint64_t* entries, uint64_t* scratch, uint32_t count)
{
    if (count < 2)
        return;
    uint32_t histogram[4][256];
    std::memset(histogram, 0, sizeof(histogram));
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t key = static_cast<uint32_t>(entries[i] >> 32);
        ++histogram[0][key & 0xFFu];
        ++histogram[1][(key >> 8) & 0xFFu];
        ++histogram[2][(key >> 16) & 0xFFu];
        ++histogram[3][key >> 24];
    }
    uint64_t* from = entries;
    uint64_t* to = scratch;
    for (uint32_t pass = 0; pass < 4; ++pass)
    {
        const uint32_t shift = 32 + pass * 8;
        uint32_t* counts = histogram[pass];
        // Every key has the same byte here: the order stands as it is.
        if (counts[(from[0] >> shift) & 0xFFu] == count)
            continue;
        uint32_t offset = 0;
        for (uint32_t digit = 0; digit < 256; ++digit)
        {
            const uint32_t n = counts[digit];
            counts[digit] = offset;
            offset += n;
        }
        for (uint32_t i = 0; i < count; ++i)
            to[counts[(from[i] >> shift) & 0xFFu]++] = from[i];
        std::swap(from, to);
    }
    if (from != entries)
        std::memcpy(entries, from, static_cast<size_t>(count) * sizeof(uint64_t));
}
