#include "Runtime/Math/CurveSegmentFitting.h"

#include <gtest/gtest.h>

TEST(CurveSegmentFitting, HermiteBasisAtHalf)
{
    double h00, h10, h11, h01;
    HermiteBasis(0.5, h00, h10, h11, h01);
    EXPECT_EQ(h00, 0.5);
    EXPECT_EQ(h10, 0.125);
    EXPECT_EQ(h11, -0.125);
    EXPECT_EQ(h01, 0.5);
}

TEST(CurveSegmentFitting, RecoversSlopesFromSamples)
{
    struct Case
    {
        float t0, v0, t1, v1, m0, m1, a, b;
    };
    const Case cases[] = {{0, 0, 1, 1, 1, 1, 1.0f / 3.0f, 2.0f / 3.0f},
                          {0, 0, 1, 1, 2, -1, 0.25f, 0.75f},
                          {1, 3, 3, -2, 0.5f, 4, 0.1f, 0.6f}};
    for (const Case& c : cases)
    {
        Keyframe k0(c.t0, c.v0), k1(c.t1, c.v1);
        k0.outSlope = c.m0;
        k1.inSlope = c.m1;
        const float dt = c.t1 - c.t0;
        const float va = HermiteInterpolate(c.t0 + c.a * dt, k0, k1);
        const float vb = HermiteInterpolate(c.t0 + c.b * dt, k0, k1);
        k0.outSlope = k1.inSlope = 99.0f;
        FitSegmentTangents(k0, k1, c.a, c.b, va, vb);
        EXPECT_NEAR(k0.outSlope, c.m0, 1e-4f);
        EXPECT_NEAR(k1.inSlope, c.m1, 1e-4f);
        EXPECT_EQ(k0.inSlope, 0.0f);
    }
}

TEST(CurveSegmentFitting, TypedKeysAndDegenerateInput)
{
    Vector3Keyframe k0(0, Vector3f(0, 0, 0)), k1(2, Vector3f(2, 4, -2));
    FitSegmentTangents(k0, k1, 0.25f, 0.5f, Vector3f(0.5f, 1, -0.5f), Vector3f(1, 2, -1));
    EXPECT_NEAR(k0.outSlope.y, 2.0f, 1e-5f);
    EXPECT_NEAR(k1.inSlope.z, -1.0f, 1e-5f);

    Keyframe s0(1, 0), s1(1, 1);
    s0.outSlope = s1.inSlope = 5.0f;
    FitSegmentTangents(s0, s1, 0.3f, 0.6f, 0.2f, 0.4f);
    EXPECT_EQ(s0.outSlope, 0.0f);
    EXPECT_EQ(s1.inSlope, 0.0f);
    Keyframe d0(0, 0), d1(1, 1);
    FitSegmentTangents(d0, d1, 0.5f, 0.5f, 0.2f, 0.2f); // singular: flat rather than NaN
    EXPECT_EQ(d0.outSlope, 0.0f);
    QuaternionKeyframe q0(0, Quaternionf(0, 0, 0, 1)), q1(1, Quaternionf(0, 0, 0, 1));
    FitSegmentTangents(q0, q1, 0.0f, 1.0f, q0.value, q1.value);
    EXPECT_EQ(q0.outSlope, Quaternionf(0, 0, 0, 0));
    static_assert(CurveComponentCount<float>() == 1 && CurveComponentCount<Vector3f>() == 3 &&
                  CurveComponentCount<Quaternionf>() == 4);
}
