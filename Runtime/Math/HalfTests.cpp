#include "Runtime/Math/Half.h"
#include "Runtime/Math/MathTestUtilities.h"
#include "Runtime/Math/NumericHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Half, FloatToHalfRoundsHalfUpOnMagnitude)
{
    struct Case
    {
        uint32_t floatBits;
        uint16_t half;
    };
    const Case cases[] = {
        {FloatBits(1.0f), 0x3C00},
        {FloatBits(65504.0f), 0x7BFF},
        {FloatBits(65520.0f), 0x7C00},             // from 65520 up: infinity
        {FloatBits(-0.0f), 0x8000},
        {0x7F800001u, 0x7D00},                      // NaN stays NaN
        {0x7F800000u, 0x7C00},                      // infinity
        {0xFF800000u, 0xFC00},
        {FloatBits(std::ldexp(1.0f, -25)), 0x0001}, // rounds up to the smallest subnormal
        {FloatBits(std::ldexp(1.0f, -26)), 0x0000},
        {FloatBits(1.0f + std::ldexp(1.0f, -11)), 0x3C01}, // halfway: away from zero
        {FloatBits(-(1.0f + std::ldexp(1.0f, -11))), 0xBC01},
        {FloatBits(std::ldexp(1.0f, -14)), 0x0400}, // smallest normal
        {FloatBits(1e30f), 0x7C00},
        {FloatBits(0.1f), 0x2E66},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(BitsToFloat(c.floatBits)), c.half) << std::hex << c.floatBits;
}

TEST(Half, HalfToFloatIsExactAndRoundTrips)
{
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x7C00), INFINITY);
    EXPECT_EQ(FloatBits(HalfToFloat(0x8000)), 0x80000000u);
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(HalfToFloat(0xC000), -2.0f);
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        const uint16_t half = static_cast<uint16_t>(h);
        const bool isNaN = (half & 0x7C00) == 0x7C00 && (half & 0x3FF) != 0;
        if (!isNaN)
        {
            ASSERT_EQ(FloatToHalf(HalfToFloat(half)), half) << std::hex << h;
        }
    }
}

TEST(Half, TableRows)
{
    const HalfTable table = BuildHalfTable();
    EXPECT_EQ(table.entries[127 - 15].base, 0x400);
    EXPECT_EQ(table.entries[127 - 15].shift, 13);
    EXPECT_EQ(table.entries[127 - 14].base, 0x800);
    EXPECT_EQ(table.entries[0].shift, 24);
    EXPECT_EQ(table.entries[255].base, 0xF800);
    EXPECT_EQ(table.entries[255].shift, 12);
}

TEST(NumericHelpers, RgbmPackedChannelAndHypotenuse)
{
    EXPECT_EQ(EncodeRGBM(Vector3f(0, 0, 0), 1), Color32(0, 0, 0, 6));
    const Color32 encoded = EncodeRGBM(Vector3f(2.0f, 1.0f, 0.5f), 8);
    const ColorRGBA decoded = DecodeRGBM(encoded, 8);
    EXPECT_NEAR(decoded.r, 2.0f, 0.05f);
    EXPECT_NEAR(decoded.b, 0.5f, 0.05f);
    EXPECT_EQ(decoded.a, 1.0f);

    EXPECT_EQ(ScalePackedChannel(0x0000FF00u, 510, 0xFF00u, 8), 0xFF00u);
    EXPECT_EQ(ScalePackedChannel(0x0000FF00u, 0, 0xFF00u, 8), 0u);
    EXPECT_EQ(ScalePackedChannel(0x00000080u, 255, 0xFFu, 0), 0x40u);   // alpha 127.5 halves the channel
    EXPECT_EQ(ScalePackedChannel(0xFF000000u, 1020, 0xFF000000u, 24), 0xFF000000u); // clamped to 255
    EXPECT_EQ(ScalePackedChannel(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFu, 0), 0xFFu); // no 32-bit wrap

    const float values[4] = {3, 0, -5, 1};
    const Float4Values h = HypotenuseFour(values, 4);
    EXPECT_EQ(h.v[0], 5.0f);
    EXPECT_EQ(h.v[1], 4.0f);
    EXPECT_NEAR(h.v[2], std::sqrt(41.0f), 0.0f);
}
