#include "Runtime/Math/ColorTemperature.h"

#include <gtest/gtest.h>

namespace
{
TEST(ColorTemperature, FitsPerChannelWithClampedEnds)
{
    struct Case
    {
        float kelvin, r, g, b;
    };
    const Case cases[] = {
        {500.0f, 1.0f, 0.0416f, 0.0033f},   {1000.0f, 1.0f, 0.0416f, 0.0033f}, {3000.0f, 1.0f, 0.4578f, 0.1478f},
        {6570.0f, 1.0f, 0.9517f, 0.9983f},  {10000.0f, 0.603f, 0.710f, 1.0f}, {40000.0f, 0.3291f, 0.5028f, 1.0f},
        {50000.0f, 0.3291f, 0.5028f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA color = CorrelatedColorTemperatureToRGB(c.kelvin);
        EXPECT_NEAR(color.r, c.r, 1e-3f) << c.kelvin;
        EXPECT_NEAR(color.g, c.g, 1e-3f) << c.kelvin;
        EXPECT_NEAR(color.b, c.b, 1e-3f) << c.kelvin;
        EXPECT_EQ(color.a, 1.0f);
    }
    const ColorRGBA cold = CorrelatedColorTemperatureToRGB(40000.0f);
    const ColorRGBA colder = CorrelatedColorTemperatureToRGB(50000.0f);
    EXPECT_EQ(cold.r, colder.r);
    EXPECT_EQ(cold.g, colder.g);
}
} // namespace
