#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Random.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Random, SeedingAndStepping)
{
    RandomState s;
    s.Seed(0);
    EXPECT_EQ(s.x, 0u);
    EXPECT_EQ(s.y, 1u);
    EXPECT_EQ(s.z, 1812433254u);
    EXPECT_EQ(s.w, 1900727103u);

    RandomState expected = s;
    const uint32_t t = expected.x ^ (expected.x << 11);
    const uint32_t w = expected.w ^ (expected.w >> 19) ^ t ^ (t >> 8);
    EXPECT_EQ(s.Next(), w);
    EXPECT_EQ(s.x, 1u);
    EXPECT_EQ(s.w, w);

    // A step that produces w = 0x7FFFFF yields exactly 1.0: with x = 0 the new w is w ^ (w >> 19).
    RandomState one{0, 0, 0, 0x7FFFF0};
    EXPECT_EQ(one.GetFloat(), 1.0f);
    RandomState zero{0, 0, 0, 0};
    EXPECT_EQ(zero.GetFloat(), 0.0f);
    EXPECT_EQ(zero.Range(2.0f, 7.0f), 7.0f); // e = 0 gives b
}

TEST(Random, IntegerRange)
{
    RandomState s;
    s.Seed(1234);
    const RandomState before = s;
    EXPECT_EQ(s.Range(5, 5), 5);
    EXPECT_EQ(s.x, before.x);
    for (int i = 0; i < 200; ++i)
    {
        const int32_t down = s.Range(10, 0);
        EXPECT_GT(down, 0);
        EXPECT_LE(down, 10);
        const int32_t up = s.Range(-3, 4);
        EXPECT_GE(up, -3);
        EXPECT_LT(up, 4);
        // The whole int32 span must not overflow: max - min is taken unsigned.
        const int32_t wide = s.Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(wide, INT32_MAX);
        const int32_t wideDown = s.Range(INT32_MAX, INT32_MIN);
        EXPECT_GT(wideDown, INT32_MIN);
    }
    RandomState a{0, 0, 0, 0};
    a.w = 0; // next = 0 (all words zero)
    EXPECT_EQ(a.Range(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(Random, DerivedShapes)
{
    RandomState s;
    s.Seed(42);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_LE(SqrMagnitude(s.InsideUnitCircle()), 1.0001f);
        EXPECT_NEAR(Magnitude(s.OnUnitSphere()), 1.0f, 1e-5f);
        EXPECT_LE(Magnitude(s.InsideUnitSphere()), 1.0001f);
        const Quaternionf q = s.Rotation();
        EXPECT_NEAR(Magnitude(q), 1.0f, 1e-5f);
        EXPECT_GE(q.w, 0.0f);
        const Quaternionf u = s.RotationUniform();
        EXPECT_NEAR(Magnitude(u), 1.0f, 1e-5f);
        EXPECT_GE(u.w, 0.0f);
    }
    (void)GetScriptingRandomState().Next();
}

TEST(Random, Random4MatchesFourScalarLanes)
{
    Random4 r;
    r.Seed(1);
    const uint32_t laneSeeds[4] = {1, 368, 735, 1102};
    RandomState lanes[4];
    for (int i = 0; i < 4; ++i)
    {
        lanes[i].Seed(static_cast<int32_t>(laneSeeds[i]));
        EXPECT_EQ(r.x[i], laneSeeds[i]);
    }
    EXPECT_EQ(r.y[1], 368u * 1812433253u + 1u);
    for (int step = 0; step < 10; ++step)
    {
        float f[4];
        r.GetFloat(f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f[i], lanes[i].GetFloat());
    }
}

TEST(PerlinNoise, ZeroOnLatticeAndMirrorSymmetric)
{
    for (int x = -3; x <= 300; x += 7)
        for (int y = -2; y <= 5; ++y)
            EXPECT_EQ(PerlinNoise2D(static_cast<float>(x), static_cast<float>(y)), 0.0f);
    const float points[][2] = {{0.3f, 0.7f}, {12.25f, 3.5f}, {100.1f, 0.9f}};
    for (const auto& p : points)
    {
        const float n = PerlinNoise2D(p[0], p[1]);
        EXPECT_EQ(PerlinNoise2D(-p[0], p[1]), n);
        EXPECT_EQ(PerlinNoise2D(p[0], -p[1]), n);
        EXPECT_GT(std::fabs(n), 0.0f);
        EXPECT_LE(std::fabs(n), 1.0f);
    }
    // Hand-computed: at (0.5, 0.5), X = Y = 0 with the reference permutation.
    // P[0] = 151 -> A = 151, B = P[1] = 160; the four gradients follow from their hashes.
    EXPECT_NEAR(PerlinNoise2DNormalized(0.0f, 0.0f), 0.69f / 1.483f, 1e-7f);
}

TEST(PerlinNoise, HugeAndNonFiniteInputsAreDefined)
{
    // Casting these to int would be undefined; they are folded into the lattice instead.
    const float inputs[] = {3e9f, 1e30f, -1e38f, INFINITY, -INFINITY, NAN, 2147483648.0f, 16777216.5f};
    for (float v : inputs)
    {
        const float n = PerlinNoise2D(v, 0.5f);
        EXPECT_FALSE(std::isnan(n)) << v;
        EXPECT_LE(std::fabs(n), 1.0f);
        EXPECT_EQ(PerlinNoise2D(0.5f, v), PerlinNoise2D(0.5f, -v));
    }
    EXPECT_EQ(PerlinNoise2D(3e9f, 3e9f), 0.0f); // integers at that size: on the lattice
}
