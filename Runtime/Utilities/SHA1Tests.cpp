#include <gtest/gtest.h>

#include <string>

#include "Runtime/Utilities/SHA1.h"

// FIPS 180-4 example vectors.
TEST(SHA1Test, DigestsMatchPublishedVectors)
{
    struct Case
    {
        std::string input;
        const char* hex;
    } const cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases)
    {
        const CoreString hex = ComputeSha1HexString(c.input.data(), c.input.size());
        EXPECT_STREQ(c.hex, hex.c_str()) << c.input.size();
        uint8_t raw[kSHA1DigestSize];
        ASSERT_TRUE(ComputeSHA1(c.input.data(), c.input.size(), raw));
        char byte[3];
        snprintf(byte, sizeof(byte), "%02x", raw[19]);
        EXPECT_EQ(std::string(c.hex + 38), byte);
    }
    EXPECT_STREQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", ComputeSha1HexString(nullptr, 0).c_str());
}
