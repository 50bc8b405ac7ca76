#include "Runtime/Utilities/ByteSwap.h"

#include <gtest/gtest.h>

#include "Runtime/Allocator/BitSet.h"

namespace
{
TEST(ByteSwap, UInt32ArrayInPlace)
{
    uint32_t values[] = {0x01020304u, 0xAABBCCDDu, 0u, 0x80000001u, 0x55u};
    ByteSwapUInt32Array(values, 4); // the last word is outside the count
    EXPECT_EQ(values[0], 0x04030201u);
    EXPECT_EQ(values[1], 0xDDCCBBAAu);
    EXPECT_EQ(values[2], 0u);
    EXPECT_EQ(values[3], 0x01000080u);
    EXPECT_EQ(values[4], 0x55u);
    ByteSwapUInt32Array(nullptr, 0);
}

TEST(ByteSwap, BitTestReadsBitIndexModulo32OfWordIndexOver32)
{
    const uint32_t words[] = {0x80000001u, 0x00000004u};
    EXPECT_TRUE(BitSetTest(words, 0));
    EXPECT_TRUE(BitSetTest(words, 31));
    EXPECT_FALSE(BitSetTest(words, 1));
    EXPECT_TRUE(BitSetTest(words, 34));
    EXPECT_FALSE(BitSetTest(words, 32));
}
} // namespace
