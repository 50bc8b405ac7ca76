// Tests of the bit-set functions: ranges, overlapping moves, the word-copy fast path and set operations.
#include "Runtime/Allocator/BitSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint32_t> Pattern(size_t words, uint32_t seed)
{
    std::vector<uint32_t> bits(words);
    for (uint32_t& word : bits)
    {
        seed = seed * 1664525u + 1013904223u;
        word = seed;
    }
    return bits;
}

TEST(BitSet, OverlappingForwardAndBackwardMoves)
{
    std::vector<uint32_t> bits = Pattern(2, 7);
    const std::vector<uint32_t> before = bits;
    BitSetMoveRange(bits.data(), 0, 10, 3);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(BitSetTest(bits.data(), 3 + i), BitSetTest(before.data(), i)) << i;
    bits = before;
    BitSetMoveRange(bits.data(), 5, 20, 1);
    for (size_t i = 0; i < 20; ++i)
        EXPECT_EQ(BitSetTest(bits.data(), 1 + i), BitSetTest(before.data(), 5 + i)) << i;
}

TEST(BitSet, CopyRangeFastPathMatchesBitByBit)
{
    struct Case
    {
        size_t sourceStart, count, destinationStart;
    };
    const Case cases[] = {{5, 100, 37}, {0, 128, 64}, {32, 64, 0}, {3, 70, 8}, {31, 65, 63}};
    const std::vector<uint32_t> source = Pattern(8, 99);
    for (const Case& c : cases)
    {
        std::vector<uint32_t> fast(8, 0xFFFFFFFFu), slow(8, 0xFFFFFFFFu);
        BitSetCopyRange(source.data(), c.sourceStart, c.count, fast.data(), c.destinationStart);
        for (size_t i = 0; i < c.count; ++i)
            BitSetAssign(slow.data(), c.destinationStart + i, BitSetTest(source.data(), c.sourceStart + i));
        EXPECT_EQ(fast, slow) << c.sourceStart << "/" << c.count << "/" << c.destinationStart;
    }
}

TEST(BitSet, AllocationRangesAndSetOperations)
{
    EXPECT_EQ(BitSetWordCount(0), 0u);
    EXPECT_EQ(BitSetWordCount(33), 2u);
    uint32_t* bits = AllocateBitSet(70, kMemDefault);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[2], 0u);
    BitSetSetRange(bits, 30, 5, true);
    EXPECT_EQ(bits[0], 0xC0000000u);
    EXPECT_EQ(bits[1], 0x7u);
    BitSetSetRange(bits, 31, 0, false);
    BitSetSetRange(bits, 31, 2, false);
    EXPECT_EQ(bits[0], 0x40000000u);
    EXPECT_EQ(bits[1], 0x6u);
    uint32_t copy[3] = {};
    BitSetCopy(bits, 70, copy);
    EXPECT_EQ(copy[1], 0x6u);
    const uint32_t mask[3] = {0xFFFFFFFFu, 0x2u, 0};
    BitSetSubtract(mask, 70, copy);
    EXPECT_EQ(copy[0], 0u);
    EXPECT_EQ(copy[1], 0x4u);
    BitSetClear(bits, 70);
    EXPECT_EQ(bits[1], 0u);
    FreeAndNull(bits, kMemDefault);
    EXPECT_EQ(bits, nullptr);
}
} // namespace
