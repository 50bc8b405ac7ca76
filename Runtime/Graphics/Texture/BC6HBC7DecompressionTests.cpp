#include "Runtime/Graphics/Texture/BC6HBC7Decompression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "Runtime/Graphics/Texture/BC7PlainPixelDecoder.h"
#include "Runtime/Graphics/Texture/BPTCTables.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"

namespace
{
struct Block
{
    uint8_t bytes[16] = {};
    // Sets count bits from bit position (least significant first).
    Block& Set(int position, int count, uint64_t value)
    {
        for (int i = 0; i < count; ++i, ++position)
            if ((value >> i) & 1)
                bytes[position >> 3] |= uint8_t(1 << (position & 7));
        return *this;
    }
};

Block RandomBlock(std::mt19937& random)
{
    Block block;
    for (uint8_t& b : block.bytes)
        b = uint8_t(random());
    return block;
}

void ExpectAllPixels(const float out[16][4], float r, float g, float b, float a)
{
    for (int p = 0; p < 16; ++p)
    {
        EXPECT_EQ(out[p][0], r) << p;
        EXPECT_EQ(out[p][1], g) << p;
        EXPECT_EQ(out[p][2], b) << p;
        EXPECT_EQ(out[p][3], a) << p;
    }
}
} // namespace

TEST(BPTCTables, AnchorsLieInTheirSubsets)
{
    for (int partition = 0; partition < 64; ++partition)
    {
        EXPECT_EQ(BPTCSubsetOf(2, partition, 0), 0);
        EXPECT_EQ(BPTCSubsetOf(3, partition, 0), 0);
        EXPECT_EQ(BPTCSubsetOf(2, partition, kBPTCAnchor2Of2[partition]), 1) << partition;
        EXPECT_EQ(BPTCSubsetOf(3, partition, kBPTCAnchor2Of3[partition]), 1) << partition;
        EXPECT_EQ(BPTCSubsetOf(3, partition, kBPTCAnchor3Of3[partition]), 2) << partition;
    }
}

TEST(BC7, ReservedModeIsTransparentBlack)
{
    Block block;
    for (int i = 1; i < 16; ++i)
        block.bytes[i] = 0xFF;
    float out[16][4];
    DecodeBC7Block(out, block.bytes);
    ExpectAllPixels(out, 0, 0, 0, 0);
    uint32_t rgba[16];
    std::memset(rgba, 0xCD, sizeof(rgba));
    EXPECT_TRUE(DecompressTextureImage(kTexFormatBC7, kTexFormatRGBAHalf, 4, 4, block.bytes, 4, 4, rgba));
    for (uint32_t pixel : rgba)
        EXPECT_EQ(pixel, 0u);
}

TEST(BC7, EveryByteSurvivesFloatAndBack)
{
    for (int c = 0; c < 256; ++c)
    {
        const float rgba[4] = {c * 0.003921569f, c * 0.003921569f, c * 0.003921569f, c * 0.003921569f};
        uint8_t out[4];
        StoreColorAsRGBA32(out, rgba);
        EXPECT_EQ(out[0], c);
    }
}

TEST(BC7, Mode6WithFullEndpointsAndPBitsIsWhite)
{
    Block block;
    block.Set(0, 7, 0x40).Set(7, 58, (uint64_t(1) << 58) - 1); // endpoints and both P-bits set
    float out[16][4];
    DecodeBC7Block(out, block.bytes);
    uint8_t rgba[16 * 4];
    // RGBAHalf asked: BC7 still writes RGBA32.
    ASSERT_TRUE(DecompressTextureImage(kTexFormatBC7, kTexFormatRGBAHalf, 4, 4, block.bytes, 4, 4, rgba));
    for (uint8_t byte : rgba)
        EXPECT_EQ(byte, 255);
}

TEST(BC7, Mode5RotationSwapsAlphaWithRed)
{
    // Mode 5: rotation at bits 6-7, colour 7 bits x 6 from bit 8, alpha 8 bits x 2 from bit 50.
    Block block;
    block.Set(0, 6, 0x20).Set(6, 2, 1).Set(8, 7, 127).Set(15, 7, 127).Set(50, 8, 0x40).Set(58, 8, 0x40);
    float out[16][4];
    DecodeBC7Block(out, block.bytes);
    uint8_t rgba[4];
    StoreColorAsRGBA32(rgba, out[5]);
    EXPECT_EQ(rgba[0], 0x40);
    EXPECT_EQ(rgba[1], 0);
    EXPECT_EQ(rgba[2], 0);
    EXPECT_EQ(rgba[3], 255);
}

TEST(BC7, RandomBlocksDecodeToByteValues)
{
    std::mt19937 random(61);
    for (int n = 0; n < 2000; ++n)
    {
        const Block block = RandomBlock(random);
        float out[16][4];
        DecodeBC7Block(out, block.bytes);
        for (int p = 0; p < 16; ++p)
            for (int c = 0; c < 4; ++c)
            {
                ASSERT_GE(out[p][c], 0.0f);
                ASSERT_LE(out[p][c], 1.0f);
                const float scaled = out[p][c] * 255.0f;
                ASSERT_NEAR(scaled, std::round(scaled), 0.001f);
            }
    }
}

TEST(BC6H, ReservedModesAreOpaqueBlack)
{
    for (uint32_t mode : {19u, 23u, 27u, 31u})
    {
        Block block;
        block.Set(0, 5, mode);
        for (int i = 1; i < 16; ++i)
            block.bytes[i] = 0xA5;
        float out[16][4];
        DecodeBC6HBlock(out, block.bytes);
        ExpectAllPixels(out, 0, 0, 0, 1);
    }
}

TEST(BC6H, SixteenBitBaseStoredInEachDestinationFormat)
{
    // Mode 01111: 10 low base bits per channel, then 4 delta bits and the 6 high base bits, highest first.
    const uint32_t red = 29598, green = 33826; // 0.5 and 2.0 once unquantised and scaled
    Block block;
    block.Set(0, 5, 15).Set(5, 10, red & 1023).Set(15, 10, green & 1023);
    for (int i = 0; i < 6; ++i)
    {
        block.Set(39 + i, 1, (red >> (15 - i)) & 1);
        block.Set(49 + i, 1, (green >> (15 - i)) & 1);
    }
    float out[16][4];
    DecodeBC6HBlock(out, block.bytes);
    ExpectAllPixels(out, 0.5f, 2.0f, 0.0f, 1.0f);

    uint8_t rgba32[16 * 4];
    ASSERT_TRUE(DecompressTextureImage(kTexFormatBC6H, kTexFormatRGBA32, 4, 4, block.bytes, 4, 4, rgba32));
    EXPECT_EQ(rgba32[0], 127); // 0.5 * 255 + 0.001 truncated
    EXPECT_EQ(rgba32[1], 255); // HDR values clamp
    EXPECT_EQ(rgba32[2], 0);
    EXPECT_EQ(rgba32[3], 255);
    uint16_t halves[16 * 4];
    ASSERT_TRUE(DecompressTextureImage(kTexFormatBC6H, kTexFormatRGBAHalf, 4, 4, block.bytes, 4, 4, halves));
    EXPECT_EQ(halves[60], 0x3800);
    EXPECT_EQ(halves[61], 0x4000);
    EXPECT_EQ(halves[62], 0);
    EXPECT_EQ(halves[63], 0x3C00);
    float floats[16 * 4];
    ASSERT_TRUE(DecompressTextureImage(kTexFormatBC6H, kTexFormatRGBAFloat, 4, 4, block.bytes, 4, 4, floats));
    EXPECT_EQ(floats[4], 0.5f);
    EXPECT_EQ(floats[5], 2.0f);
}

TEST(BC6H, NegativeDeltasWrapAndDecodeUnsigned)
{
    // Mode 00: base red 0, red delta of endpoint 1 = -1 at 5 bits: wraps to 1023, the largest value.
    Block block;
    block.Set(0, 2, 0).Set(35, 5, 0x1F).Set(84, 3, 7); // pixel 1 (subset 0) takes endpoint 1
    float out[16][4];
    DecodeBC6HBlock(out, block.bytes);
    EXPECT_EQ(out[1][0], 65504.0f);
    EXPECT_EQ(out[1][1], 0.0f);
    EXPECT_EQ(out[0][0], 0.0f);
}

TEST(BC6H, UnquantizeUnsignedRules)
{
    EXPECT_EQ(BC6HUnquantizeUnsigned(0, 10), 0);
    EXPECT_EQ(BC6HUnquantizeUnsigned(1023, 10), 0xFFFF);
    EXPECT_EQ(BC6HUnquantizeUnsigned(512, 10), (512 << 6) + 32);
    EXPECT_EQ(BC6HUnquantizeUnsigned(12345, 16), 12345);
    EXPECT_EQ(BC6HFinishUnquantizeUnsigned(0xFFFF), 0x7BFF);
}

TEST(BC6H, RandomBlocksAreFiniteAndNotNegative)
{
    std::mt19937 random(6);
    for (int n = 0; n < 2000; ++n)
    {
        const Block block = RandomBlock(random);
        float out[16][4];
        DecodeBC6HBlock(out, block.bytes);
        for (int p = 0; p < 16; ++p)
        {
            for (int c = 0; c < 3; ++c)
            {
                ASSERT_TRUE(std::isfinite(out[p][c]));
                ASSERT_GE(out[p][c], 0.0f);
                ASSERT_LE(out[p][c], 65504.0f);
            }
            ASSERT_EQ(out[p][3], 1.0f);
        }
    }
}

TEST(BC7, RandomBlocksMatchAPlainPerPixelDecoder)
{
    std::mt19937 random(7);
    for (int n = 0; n < 3000; ++n)
    {
        const Block block = RandomBlock(random);
        float out[16][4];
        DecodeBC7Block(out, block.bytes);
        for (int p = 0; p < 16; ++p)
        {
            uint8_t expected[4], actual[4];
            bc7plain::PlainBC7Pixel(block.bytes, p, expected);
            StoreColorAsRGBA32(actual, out[p]);
            ASSERT_EQ(std::memcmp(expected, actual, 4), 0) << "block " << n << " mode byte " << int(block.bytes[0])
                                                           << " pixel " << p;
        }
    }
}
