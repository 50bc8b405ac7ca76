// Bit sets: plain arrays of 32-bit words (bit i is bit i mod 32 of word i / 32); the owner keeps the bit count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"

inline size_t BitSetWordCount(size_t bitCount)
{
    return (bitCount + 31) / 32;
}
inline bool BitSetTest(const uint32_t* bits, size_t index)
{
    return (bits[index >> 5] >> (index & 31)) & 1;
}
inline void BitSetAssign(uint32_t* bits, size_t index, bool value)
{
    if (value)
        bits[index >> 5] |= 1u << (index & 31);
    else
        bits[index >> 5] &= ~(1u << (index & 31));
}

// Zero-filled, 16-byte aligned, under the label.
uint32_t* AllocateBitSet(size_t bitCount, MemoryLabel label);
void BitSetClear(uint32_t* bits, size_t bitCount);
void BitSetCopy(const uint32_t* source, size_t bitCount, uint32_t* destination);
// Clears in the in-out set every bit set in the mask.
void BitSetSubtract(const uint32_t* mask, size_t bitCount, uint32_t* bits);
void FreeAndNull(uint32_t*& bits, MemoryLabel label);
void BitSetSetRange(uint32_t* bits, size_t start, size_t count, bool value);
// Source and destination must not overlap.
void BitSetCopyRange(const uint32_t* source, size_t sourceStart, size_t count, uint32_t* destination,
                     size_t destinationStart);
// Within one set; overlapping ranges move correctly.
void BitSetMoveRange(uint32_t* bits, size_t from, size_t count, size_t to);
