#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <gtest/gtest.h>

TEST(SphericalHarmonicsL2, DirectionalLightAlongZ)
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    sh.AddDirectionalLight(Vector4f(0, 0, 1, 123), ColorRGBA(1, 1, 1, 1));
    for (int ch = 0; ch < 3; ++ch)
    {
        EXPECT_NEAR(sh.Get(ch, 0), 0.2352941f, 1e-6f);
        EXPECT_NEAR(sh.Get(ch, 2), 0.4705882f, 1e-6f);
        EXPECT_NEAR(sh.Get(ch, 6), 0.1470588f, 1e-6f);
        for (int k : {1, 3, 4, 5, 7, 8})
            EXPECT_EQ(sh.Get(ch, k), 0.0f) << k;
    }
    // Each lobe points along its direction: for any direction d, Y_k(d) * A_k > 0 summed gives a peak at d.
    SphericalHarmonicsL2 x;
    x.SetZero();
    x.AddDirectionalLight(Vector4f(1, 0, 0, 0), ColorRGBA(1, 0, 0, 1));
    ColorRGBA toward, away;
    const Vector3f plus(1, 0, 0), minus(-1, 0, 0);
    x.Evaluate(&plus, 1, &toward);
    x.Evaluate(&minus, 1, &away);
    EXPECT_GT(toward.r, away.r);
    EXPECT_EQ(toward.g, 0.0f);
}

TEST(SphericalHarmonicsL2, ShaderFormAndEvaluate)
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < 27; ++i)
        sh.coefficients[i] = static_cast<float>(i + 1);
    Vector4f v[7];
    sh.GetShaderConstants(v);
    EXPECT_EQ(v[0], Vector4f(4, 2, 3, 1 - 7));
    EXPECT_EQ(v[4], Vector4f(14, 15, 3 * 16, 17));
    EXPECT_EQ(v[6], Vector4f(9, 18, 27, 1));

    const Vector3f n(0.48f, 0.6f, 0.64f);
    ColorRGBA result;
    sh.Evaluate(&n, 1, &result);
    const float* c = sh.coefficients;
    const float expected = c[0] + c[1] * n.y + c[2] * n.z + c[3] * n.x + c[4] * n.x * n.y + c[5] * n.y * n.z +
                           c[6] * (3 * n.z * n.z - 1) + c[7] * n.x * n.z + c[8] * (n.x * n.x - n.y * n.y);
    EXPECT_NEAR(result.r, expected, 1e-4f);
    EXPECT_EQ(result.a, 1.0f);

    SphericalHarmonicsL2 ambient;
    ambient.SetZero();
    ambient.AddAmbientLight(ColorRGBA(1, 1, 1, 1));
    const Vector3f dirs[3] = {{0, 1, 0}, {0.6f, 0, 0.8f}, {0, 0, -1}};
    ColorRGBA out[3];
    ambient.Evaluate(dirs, 3, out);
    for (const ColorRGBA& o : out)
        EXPECT_EQ(o, ColorRGBA(1, 1, 1, 1));

    SphericalHarmonicsL2 sum = ambient;
    sum.AddWeighted(ambient, 0.5f);
    sum.Add(ambient);
    EXPECT_EQ(sum.Get(1, 0), 2.5f);
    float channel[9];
    sum.GetChannel(2, channel);
    EXPECT_EQ(channel[0], 2.5f);
    Vector4f defaults[7];
    GetDefaultSHConstants(defaults);
    EXPECT_EQ(defaults[6], Vector4f(0, 0, 0, 1));
    EXPECT_EQ(defaults[0], Vector4f(0, 0, 0, 0));
}
