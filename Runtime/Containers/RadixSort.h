// Stable least-significant-digit radix sort of 64-bit entries by their upper 32 bits, the lower 32 bits riding
// along (usually the index of what the key belongs to). Large batches of objects are put in id order or in the
// order of their hash-table buckets with it, at a few passes over the entries instead of n log n comparisons.
#pragma once

#include <cstdint>

// Sorts count entries by (entry >> 32), keeping entries with equal keys in their order. scratch holds count
// entries; the result is in entries. Byte positions on which every key agrees cost no pass.
void RadixSortByUpperKey(uint64_t* entries, uint64_t* scratch, uint32_t count);

// The entry for a key and the index it belongs to.
inline uint64_t MakeRadixSortEntry(uint32_t key, uint32_t index)
{
    return (static_cast<uint64_t>(key) << 32) | index;
}

// A signed 32-bit value as a key that sorts in signed order.
inline uint32_t SignedRadixSortKey(int32_t value)
{
    return static_cast<uint32_t>(value) ^ 0x80000000u;
}
