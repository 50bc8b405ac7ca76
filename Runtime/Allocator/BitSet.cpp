// Bit-set functions.
#include "Runtime/Allocator/BitSet.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

uint32_t* AllocateBitSet(size_t bitCount, MemoryLabel label)
{
    const size_t bytes = BitSetWordCount(bitCount) * sizeof(uint32_t);
    uint32_t* bits = static_cast<uint32_t*>(MallocWithLabel(bytes, 16, label));
    if (bits)
        std::memset(bits, 0, bytes);
    return bits;
}

void BitSetClear(uint32_t* bits, size_t bitCount)
{
    std::memset(bits, 0, BitSetWordCount(bitCount) * sizeof(uint32_t));
}

void BitSetCopy(const uint32_t* source, size_t bitCount, uint32_t* destination)
{
    std::memcpy(destination, source, BitSetWordCount(bitCount) * sizeof(uint32_t));
}

void BitSetSubtract(const uint32_t* mask, size_t bitCount, uint32_t* bits)
{
    const size_t words = BitSetWordCount(bitCount);
    for (size_t i = 0; i < words; ++i)
        bits[i] &= ~mask[i];
}

void FreeAndNull(uint32_t*& bits, MemoryLabel label)
{
    FreeWithLabel(bits, label);
    bits = nullptr;
}

void BitSetSetRange(uint32_t* bits, size_t start, size_t count, bool value)
{
    for (size_t i = 0; i < count; ++i)
        BitSetAssign(bits, start + i, value);
}

void BitSetCopyRange(const uint32_t* source, size_t sourceStart, size_t count, uint32_t* destination,
                     size_t destinationStart)
{
    size_t i = 0;
    if (count >= 64 && ((sourceStart ^ destinationStart) & 31) == 0)
    {
        // Same position within a word: bits up to the word boundary, whole words, then the tail.
        const size_t head = (32 - (sourceStart & 31)) & 31;
        for (; i < head; ++i)
            BitSetAssign(destination, destinationStart + i, BitSetTest(source, sourceStart + i));
        const size_t words = (count - head) / 32;
        std::memcpy(destination + ((destinationStart + head) >> 5), source + ((sourceStart + head) >> 5),
                    words * sizeof(uint32_t));
        i += words * 32;
    }
    for (; i < count; ++i)
        BitSetAssign(destination, destinationStart + i, BitSetTest(source, sourceStart + i));
}

void BitSetMoveRange(uint32_t* bits, size_t from, size_t count, size_t to)
{
    if (from < to)
    {
        for (size_t i = count; i-- > 0;)
            BitSetAssign(bits, to + i, BitSetTest(bits, from + i));
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
            BitSetAssign(bits, to + i, BitSetTest(bits, from + i));
    }
}
