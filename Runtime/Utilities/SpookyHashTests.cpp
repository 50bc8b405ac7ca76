// SpookyHash V2: the published test values and the properties callers rely on.
#include "Runtime/Utilities/SpookyHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The published SpookyHash V2 test: message byte i is i + 128; the value is the low 32 bits of the first
// half of Hash128 with both seeds 0, for message lengths 0, 1, 2, ...
const uint32_t kPublishedV2Values[] = {0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279,
                                       0x5bcb315e, 0x53fe88a1, 0xf9f1a233, 0xee193982, 0x54f86f29};

std::vector<uint8_t> PublishedTestMessage(size_t count)
{
    std::vector<uint8_t> message(count);
    for (size_t i = 0; i < count; ++i)
        message[i] = static_cast<uint8_t>(i + 128);
    return message;
}

void Hash(const void* data, size_t length, uint64_t& h1, uint64_t& h2)
{
    SpookyHash::Hash128(data, length, &h1, &h2);
}
} // namespace

TEST(SpookyHash, MatchesPublishedV2Values)
{
    const std::vector<uint8_t> message = PublishedTestMessage(16);
    for (size_t length = 0; length < std::size(kPublishedV2Values); ++length)
    {
        uint64_t h1 = 0;
        uint64_t h2 = 0;
        Hash(message.data(), length, h1, h2);
        EXPECT_EQ(kPublishedV2Values[length], static_cast<uint32_t>(h1)) << "length " << length;
    }
}

TEST(SpookyHash, UnalignedInputHashesLikeAlignedInputOnBothPaths)
{
    const std::vector<uint8_t> message = PublishedTestMessage(1024);
    for (size_t length : {size_t(5), size_t(31), size_t(191), size_t(192), size_t(200), size_t(959)})
    {
        uint64_t a1 = 0, a2 = 0;
        Hash(message.data(), length, a1, a2);
        std::vector<uint8_t> shifted(length + 3);
        std::memcpy(shifted.data() + 3, message.data(), length);
        uint64_t b1 = 0, b2 = 0;
        Hash(shifted.data() + 3, length, b1, b2);
        EXPECT_EQ(a1, b1) << "length " << length;
        EXPECT_EQ(a2, b2) << "length " << length;
    }
}

TEST(SpookyHash, EveryLengthAroundTheShortAndBlockBoundariesGivesADistinctValue)
{
    const std::vector<uint8_t> message = PublishedTestMessage(400);
    std::vector<uint64_t> seen;
    for (size_t length = 0; length <= 400; ++length)
    {
        uint64_t h1 = 0, h2 = 0;
        Hash(message.data(), length, h1, h2);
        for (uint64_t previous : seen)
            ASSERT_NE(previous, h1) << "length " << length;
        seen.push_back(h1);
    }
}

TEST(SpookyHash, ChainingDiffersFromHashingTheConcatenationAndSeedsMatter)
{
    const std::vector<uint8_t> message = PublishedTestMessage(300);
    uint64_t whole1 = 0, whole2 = 0;
    Hash(message.data(), message.size(), whole1, whole2);

    uint64_t chained1 = 0, chained2 = 0;
    Hash(message.data(), 100, chained1, chained2);
    Hash(message.data() + 100, 200, chained1, chained2);
    EXPECT_NE(whole1, chained1);

    // Chaining is the same as seeding the second call by hand.
    uint64_t first1 = 0, first2 = 0;
    Hash(message.data(), 100, first1, first2);
    uint64_t seeded1 = first1, seeded2 = first2;
    Hash(message.data() + 100, 200, seeded1, seeded2);
    EXPECT_EQ(chained1, seeded1);
    EXPECT_EQ(chained2, seeded2);

    for (size_t length : {size_t(10), size_t(250)})
    {
        uint64_t zero1 = 0, zero2 = 0;
        Hash(message.data(), length, zero1, zero2);
        uint64_t other1 = 0, other2 = 1;
        Hash(message.data(), length, other1, other2);
        EXPECT_NE(zero1, other1) << "length " << length;
    }
}
