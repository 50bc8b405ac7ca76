// The four-channel evaluation the Gradient binding uses gives exactly the values of the scalar rule, for any
// key counts (none to more than eight), both modes, keys out of order or sharing a time, and any time.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "Runtime/Export/GradientBindings.h"
#include "Runtime/Math/Random.h"

namespace
{
void ExpectSameBits(const ColorRGBA& a, const ColorRGBA& b, const char* what)
{
    EXPECT_EQ(std::bit_cast<uint32_t>(a.r), std::bit_cast<uint32_t>(b.r)) << what;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.g), std::bit_cast<uint32_t>(b.g)) << what;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.b), std::bit_cast<uint32_t>(b.b)) << what;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.a), std::bit_cast<uint32_t>(b.a)) << what;
}
} // namespace

TEST(GradientEvaluation, FourChannelsEqualTheScalarRule)
{
    RandomState random = MakeChainedRandomState(20261218u);
    const float kTimes[] = {-1.0f, 0.0f, 1e-9f, 0.25f, 0.5f, 0.7f, 0.99999f, 1.0f, 2.0f, NAN, INFINITY, -INFINITY};
    int compared = 0;
    for (int round = 0; round < 400; ++round)
    {
        Gradient gradient;
        for (int k = 0; k < Gradient::kMaxKeys; ++k)
        {
            gradient.m_Keys[k] = ColorRGBA(random.GetFloat(), random.GetFloat(), random.GetFloat(), random.GetFloat());
            // Every fourth round keeps few distinct times, so keys share times; the stored order is left as drawn.
            const uint32_t range = round % 4 == 0 ? 4u : 65536u;
            gradient.m_ColorTimes[k] = static_cast<uint16_t>(random.Next() % range * (65535u / (range - 1u)));
            gradient.m_AlphaTimes[k] = static_cast<uint16_t>(random.Next() % range * (65535u / (range - 1u)));
        }
        gradient.m_NumColorKeys = static_cast<uint8_t>(random.Next() % 11u);
        gradient.m_NumAlphaKeys = static_cast<uint8_t>(random.Next() % 11u);
        gradient.m_Mode = static_cast<int32_t>(random.Next() % 3u);
        for (float time : kTimes)
        {
            ExpectSameBits(GradientEvaluateFourChannels(gradient, time), gradient.Evaluate(time), "a listed time");
            ++compared;
        }
        for (int i = 0; i < 20; ++i)
        {
            const float time = random.GetFloat() * 1.2f - 0.1f;
            ExpectSameBits(GradientEvaluateFourChannels(gradient, time), gradient.Evaluate(time), "a drawn time");
            ++compared;
        }
        if (HasFailure())
            break;
    }
    EXPECT_EQ(compared, 400 * 32);
}
