#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/MathTestUtilities.h"
#include "Runtime/Math/OptimizedGradient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
GradientColorKey ColorKey(float r, float time) { return GradientColorKey{ColorRGBA(r, 0, 0, 1), time}; }
GradientAlphaKey AlphaKey(float a, float time) { return GradientAlphaKey{a, time}; }
} // namespace

TEST(Gradient, DefaultAndTimeConversion)
{
    const Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_Keys[2], ColorRGBA(0, 0, 0, 0));
    EXPECT_EQ(g.Evaluate(0.4f), ColorRGBA::white());
    EXPECT_EQ(GradientTimeToUInt16(1.0f), 65535);
    EXPECT_EQ(GradientTimeToUInt16(0.5f), 32768);
    EXPECT_EQ(GradientTimeToUInt16(-3.0f), 0);
    EXPECT_EQ(GradientTimeToUInt16(NAN), 0);
}

TEST(Gradient, SetKeysSortsStablyAndCutsToEight)
{
    Gradient g;
    const GradientColorKey keys[] = {ColorKey(0.7f, 0.7f), ColorKey(0.21f, 0.2f), ColorKey(0.22f, 0.2f)};
    g.SetColorKeys(keys, 3);
    EXPECT_EQ(g.m_NumColorKeys, 3);
    EXPECT_EQ(g.m_Keys[0].r, 0.21f);
    EXPECT_EQ(g.m_Keys[1].r, 0.22f);
    EXPECT_EQ(g.m_Keys[2].r, 0.7f);

    GradientColorKey ten[10];
    for (int i = 0; i < 10; ++i)
        ten[i] = ColorKey(static_cast<float>(i), 1.0f - i * 0.1f);
    g.SetColorKeys(ten, 10);
    EXPECT_EQ(g.m_NumColorKeys, 8);
    EXPECT_EQ(g.m_Keys[0].r, 7.0f); // the first eight, then sorted
    EXPECT_EQ(g.m_Keys[7].r, 0.0f);

    const GradientAlphaKey one[] = {AlphaKey(0.25f, 0.6f)};
    g.SetAlphaKeys(one, 1);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_AlphaTimes[0], 0);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
    EXPECT_EQ(g.m_Keys[1].a, 0.25f);
}

TEST(Gradient, EvaluateBlendAndFixed)
{
    Gradient g;
    const GradientColorKey keys[] = {ColorKey(0.2f, 0.25f), ColorKey(0.6f, 0.5f), ColorKey(1.0f, 0.75f)};
    g.SetColorKeys(keys, 3);
    struct Case
    {
        int mode;
        float t;
        float expectedRed;
    };
    const float at25 = 16384 / 65535.0f; // the stored time of 0.25
    const Case cases[] = {
        {kGradientModeBlend, 0.0f, 0.2f},  {kGradientModeBlend, 1.0f, 1.0f},  {kGradientModeBlend, at25, 0.2f},
        {kGradientModeFixed, 0.0f, 0.2f},  {kGradientModeFixed, 1.0f, 1.0f},  {kGradientModeFixed, at25, 0.2f},
        {kGradientModeFixed, at25 + 0.001f, 0.6f},
    };
    for (const Case& c : cases)
    {
        g.SetMode(c.mode);
        EXPECT_EQ(g.Evaluate(c.t).r, c.expectedRed) << c.mode << " " << c.t;
    }
    g.SetMode(kGradientModeBlend);
    EXPECT_NEAR(g.Evaluate(0.375f).r, 0.4f, 1e-4f);

    // Two keys at one time: a jump, no division by zero.
    const GradientColorKey jump[] = {ColorKey(0.0f, 0.0f), ColorKey(0.0f, 0.5f), ColorKey(1.0f, 0.5f),
                                     ColorKey(1.0f, 1.0f)};
    g.SetColorKeys(jump, 4);
    EXPECT_EQ(g.Evaluate(0.49f).r, 0.0f);
    EXPECT_EQ(g.Evaluate(0.51f).r, 1.0f);
    g.SetConstantColor(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(g.Evaluate(0.5f), ColorRGBA::white());
}

TEST(Gradient, TransferNamesAndReadRepair)
{
    Gradient g;
    RecordingTransfer writer;
    g.Transfer(writer);
    EXPECT_EQ(writer.scopes.front(), "key0");
    EXPECT_EQ(writer.scopes.back(), "key7");
    ASSERT_EQ(writer.fields.size(), 8u * 4 + 8 + 8 + 3);
    EXPECT_EQ(writer.fields[32].name, "ctime0");
    EXPECT_EQ(writer.fields[40].name, "atime0");
    EXPECT_EQ(writer.fields[48].name, "m_Mode");
    EXPECT_EQ(writer.fields[49].name, "m_NumColorKeys");
    EXPECT_EQ(writer.fields[50].name, "m_NumAlphaKeys");

    // Read data with one colour key and a count byte past the arrays is repaired.
    writer.fields[49].value = 1;
    writer.fields[50].value = 200;
    // Key 0 is (0.2, 0.4, 0.6, alpha 0.5); key 1 holds another colour the repair must replace.
    const double keyValues[7] = {0.2, 0.4, 0.6, 0.5, 0.9, 0.9, 0.9};
    for (int i = 0; i < 7; ++i)
        writer.fields[i].value = keyValues[i];
    writer.reading = true;
    Gradient read;
    read.Transfer(writer);
    EXPECT_EQ(read.m_NumColorKeys, 2);
    EXPECT_EQ(read.m_NumAlphaKeys, 8);
    // The single colour key holds everywhere. The eight alpha times read are 0, 65535 and six zeros, so the
    // last time (0) bounds the evaluation: alpha is key 0's at every time, without reading past the arrays.
    EXPECT_EQ(read.Evaluate(0.7f), ColorRGBA(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(read.Evaluate(0.0f), ColorRGBA(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(read.Evaluate(1.0f), ColorRGBA(0.2f, 0.4f, 0.6f, 0.5f));
}

TEST(OptimizedGradient, BakeOfDefaultAndFullGradients)
{
    OptimizedGradient o;
    o.Bake(Gradient());
    EXPECT_EQ(o.count, 3);
    EXPECT_EQ(o.times[0], 0.0f);
    EXPECT_EQ(o.times[1], 1.0f);
    EXPECT_EQ(o.times[2], 1.0f);
    EXPECT_EQ(o.times[3], 1.0f);
    EXPECT_EQ(o.colors[0], 0xFFFFFFFFu);
    EXPECT_EQ(o.colors[2], 0xFFFFFFFFu);
    EXPECT_EQ(o.invSegmentLengths[1], 1.0f);
    EXPECT_EQ(o.invSegmentLengths[2], INFINITY);

    Gradient full;
    GradientColorKey colors[8];
    GradientAlphaKey alphas[8];
    for (int i = 0; i < 8; ++i)
    {
        colors[i] = ColorKey(i / 8.0f, (2 * i) / 16.0f);
        alphas[i] = AlphaKey(1.0f, (2 * i + 1) / 16.0f);
    }
    full.SetKeys(colors, 8, alphas, 8);
    o.Bake(full);
    EXPECT_EQ(o.count, 16);
    EXPECT_EQ(o.times[15], 1.0f);
    for (int k = 1; k < 16; ++k)
        EXPECT_LT(o.times[k - 1], o.times[k]);
}

TEST(OptimizedGradient, BakedColoursKeepChannelOrderAndRoundHalfUp)
{
    // Colour and alpha keys at 0 and 1 share their times: samples 0 and 1, then the appended end.
    Gradient g;
    const GradientColorKey colors[] = {{ColorRGBA(1.0f, 0.5f, 0.2f, 1.0f), 0.0f},
                                       {ColorRGBA(0.0f, 0.25f, 0.75f, 1.0f), 1.0f}};
    const GradientAlphaKey alphas[] = {AlphaKey(0.6f, 0.0f), AlphaKey(0.1f, 1.0f)};
    g.SetKeys(colors, 2, alphas, 2);
    OptimizedGradient o;
    o.Bake(g);
    ASSERT_EQ(o.count, 3);
    // Bytes r | g << 8 | b << 16 | a << 24, each channel * 255 + 0.5 truncated: 0.5 gives 128 (127.5 rounds
    // up), 0.2 gives 51, 0.6 gives 153; 0.25 gives 64 (63.75), 0.75 gives 191 (191.25), 0.1 gives 26 (25.5).
    EXPECT_EQ(o.colors[0], 0x993380FFu);
    EXPECT_EQ(o.colors[1], 0x1ABF4000u);
    EXPECT_EQ(o.colors[2], 0x1ABF4000u);
}

TEST(OptimizedGradient, FixedModeShiftsAndLastBitTimes)
{
    Gradient g;
    g.SetMode(kGradientModeFixed);
    OptimizedGradient o;
    o.Bake(g);
    ASSERT_EQ(o.count, 3);
    EXPECT_EQ(o.times[0], -1.5259022e-05f);
    EXPECT_EQ(o.times[1], 1.0f - 1.5259022e-05f);
    EXPECT_EQ(o.times[2], 1.0f);

    // Colour and alpha keys at stored time 257 convert differently and stay two samples.
    Gradient twin;
    twin.m_ColorTimes[0] = 257;
    twin.m_AlphaTimes[0] = 257;
    ASSERT_NE(257 * 1.5259022e-05f, 257 / 65535.0f);
    o.Bake(twin);
    EXPECT_EQ(o.count, 4); // 257 twice and 65535 once, then the appended 1.0
    EXPECT_EQ(o.times[0] == 257 / 65535.0f || o.times[1] == 257 / 65535.0f, true);
}
