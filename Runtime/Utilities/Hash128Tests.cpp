// Hash128 bytes and hexadecimal text, and its use as a SpookyHash result.
#include "Runtime/Utilities/Hash128.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Utilities/SpookyHash.h"

TEST(Hash128, ZeroHashAndHashCode)
{
    const Hash128 zero;
    EXPECT_FALSE(zero.IsValid());
    EXPECT_EQ("00000000000000000000000000000000", Hash128ToString(zero));
    EXPECT_EQ(kMemString, Hash128ToString(zero).get_memory_label());
    EXPECT_STREQ("Hash128", kHash128TypeName);

    Hash128 hash;
    hash.hashData.u32[0] = 0x11111111;
    hash.hashData.u32[1] = 0x22222222;
    hash.hashData.u32[2] = 0x44444444;
    hash.hashData.u32[3] = 0x88888888;
    EXPECT_EQ(0xFFFFFFFFu, hash.GetHashCode());
    EXPECT_EQ(0x11, hash.hashData.bytes[0]); // words are little-endian
}

TEST(Hash128, FromBytesCopiesAtMostSixteen)
{
    uint8_t data[20];
    for (int i = 0; i < 20; ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    Hash128 hash;
    std::memset(hash.hashData.bytes, 0xEE, 16);
    Hash128FromBytes(&hash, data, 3);
    EXPECT_EQ(1, hash.hashData.bytes[0]);
    EXPECT_EQ(3, hash.hashData.bytes[2]);
    EXPECT_EQ(0, hash.hashData.bytes[3]);
    EXPECT_EQ(0, hash.hashData.bytes[15]);
    Hash128FromBytes(&hash, data, 20);
    EXPECT_EQ(16, hash.hashData.bytes[15]);
}

TEST(Hash128, TextRoundTripsAndParsesLeniently)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.hashData.bytes[i] = static_cast<uint8_t>(i * 17 + 1);
    hash.hashData.bytes[1] = 0xAB;
    const CoreString text = Hash128ToString(hash);
    EXPECT_EQ(0, std::strncmp(text.c_str(), "01ab", 4));
    EXPECT_EQ(hash, StringToHash128(text));
    char buffer[33];
    std::memset(buffer, 'z', sizeof(buffer));
    Hash128ToChars(hash, buffer);
    EXPECT_EQ('\0', buffer[32]);
    EXPECT_STREQ(text.c_str(), buffer);

    struct Case
    {
        const char* text;
        uint8_t byte0;
        uint8_t byte1;
        uint8_t byte15;
    };
    const Case cases[] = {
        {"0f", 0x0F, 0, 0},
        {"0", 0, 0, 0},
        {"zz", 0, 0, 0},
        {"ABc", 0xAB, 0, 0}, // an odd last character is ignored
        {"0102030405060708090a0b0c0d0e0f10ff", 0x01, 0x02, 0x10}, // 33 or more: the first 32
        {"0102030405060708090a0b0c0d0e0f1", 0x01, 0x02, 0},
        {"g1", 0x01, 0, 0},
    };
    for (const Case& c : cases)
    {
        const Hash128 parsed = StringToHash128(CoreString(c.text));
        EXPECT_EQ(c.byte0, parsed.hashData.bytes[0]) << c.text;
        EXPECT_EQ(c.byte1, parsed.hashData.bytes[1]) << c.text;
        EXPECT_EQ(c.byte15, parsed.hashData.bytes[15]) << c.text;
        EXPECT_EQ(parsed, HexToHash128(c.text, static_cast<uint32_t>(std::strlen(c.text))));
    }
}

TEST(Hash128, ChainedContentHashOfSeveralPieces)
{
    // Callers zero a Hash128 and pass its halves as the seeds, piece after piece.
    const char first[] = "first piece";
    const char second[] = "second piece";
    Hash128 hash;
    SpookyHash::Hash128(first, sizeof(first), &hash.hashData.u64[0], &hash.hashData.u64[1]);
    const Hash128 afterFirst = hash;
    SpookyHash::Hash128(second, sizeof(second), &hash.hashData.u64[0], &hash.hashData.u64[1]);
    EXPECT_TRUE(afterFirst.IsValid());
    EXPECT_NE(afterFirst, hash);
}
