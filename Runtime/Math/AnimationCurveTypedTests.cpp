#include "Runtime/Math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/CurveTestUtilities.h"
#include "Runtime/Math/MathTestUtilities.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();
}

TEST(TypedAnimationCurve, Vector3StepsPerComponent)
{
    Vector3Keyframe k0(0, Vector3f(1, 2, 3)), k1(1, Vector3f(5, 6, 7));
    k0.outSlope = Vector3f(kInf, 0, 0);
    Vector3AnimationCurve curve = MakeTypedCurve<Vector3f>({k0, k1});
    for (float t : {0.25f, 0.5f})
    {
        const Vector3f cached = curve.Evaluate(t);
        const Vector3f uncached = curve.EvaluateWithoutCache(t);
        EXPECT_EQ(cached.x, 1.0f);
        EXPECT_EQ(uncached.x, 1.0f);
        const float s = t * t * (3 - 2 * t);
        EXPECT_NEAR(cached.y, 2 + 4 * s, 1e-5f);
        EXPECT_NEAR(uncached.z, 3 + 4 * s, 1e-5f);
    }
    Vector3f slope(1, 1, 1);
    ApplyStepToSlope(k0, k1, slope);
    EXPECT_EQ(slope, Vector3f(kInf, 1, 1));
}

TEST(TypedAnimationCurve, QuaternionStepsAsAWhole)
{
    QuaternionKeyframe k0(0, Quaternionf(0, 0, 0, 1)), k1(1, Quaternionf(0, 1, 0, 0));
    k0.outSlope = Quaternionf(0, 0, 0, kInf);
    QuaternionAnimationCurve curve = MakeTypedCurve<Quaternionf>({k0, k1});
    EXPECT_EQ(curve.Evaluate(0.5f), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(curve.EvaluateWithoutCache(0.5f), Quaternionf(0, 0, 0, 1));
    Quaternionf slope(1, 1, 1, 1);
    ApplyStepToSlope(k0, k1, slope);
    EXPECT_EQ(slope, Quaternionf(1, 1, 1, kInf));
    Quaternionf coeff[4] = {Quaternionf(1, 1, 1, 1), Quaternionf(1, 1, 1, 1), Quaternionf(1, 1, 1, 1),
                            Quaternionf(1, 1, 1, 1)};
    ApplyStepToCoefficients(coeff, k0, k1);
    EXPECT_EQ(coeff[0], Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(coeff[3], Quaternionf(0, 0, 0, 1));
}

TEST(TypedAnimationCurve, QuaternionResultIsNotNormalised)
{
    QuaternionAnimationCurve curve = MakeTypedCurve<Quaternionf>(
        {QuaternionKeyframe(0, Quaternionf(0, 0, 0, 1)), QuaternionKeyframe(1, Quaternionf(0, 1, 0, 0))});
    const Quaternionf half = curve.Evaluate(0.5f);
    EXPECT_NEAR(half.y, 0.5f, 1e-6f);
    EXPECT_NEAR(half.w, 0.5f, 1e-6f);
    EXPECT_LT(Magnitude(half), 1.0f);
}

TEST(TypedAnimationCurve, EmptyCurvesEvaluateToZero)
{
    Vector3AnimationCurve v;
    QuaternionAnimationCurve q;
    EXPECT_EQ(v.Evaluate(1.0f), Vector3f::zero);
    EXPECT_EQ(q.Evaluate(1.0f), Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(q.EvaluateClamp(1.0f), Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(FloatBits(Vector3Keyframe().inWeight.z), 0x3EAAAAABu);
}

TEST(TypedAnimationCurve, PerComponentWeights)
{
    Vector3Keyframe k0(0, Vector3f(0, 0, 0)), k1(1, Vector3f(1, 1, 1));
    k0.outSlope = k1.inSlope = Vector3f(3, 2, -3);
    Vector3AnimationCurve plain = MakeTypedCurve<Vector3f>({k0, k1});
    k0.weightedMode = k1.weightedMode = kBothWeighted;
    k0.outWeight.x = 0.5f;
    Vector3AnimationCurve weighted = MakeTypedCurve<Vector3f>({k0, k1});
    for (float t : {0.2f, 0.6f})
    {
        const Vector3f a = plain.Evaluate(t);
        const Vector3f b = weighted.Evaluate(t);
        EXPECT_GT(std::fabs(a.x - b.x), 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    }
    EXPECT_TRUE(std::isinf(weighted.m_Cache.time));
}

TEST(TypedAnimationCurve, WrapModesAndCacheMatchTheFloatCurve)
{
    Vector3Keyframe k0(0, Vector3f(0, 1, 2)), k1(0.5f, Vector3f(1, -1, 0)), k2(2, Vector3f(3, 0, 1));
    k1.inSlope = k1.outSlope = Vector3f(2, 0, -1);
    Vector3AnimationCurve curve = MakeTypedCurve<Vector3f>({k0, k1, k2});
    curve.m_PreInfinity = kInternalWrapModePingPong;
    curve.m_PostInfinity = kInternalWrapModeRepeat;
    AnimationCurve y;
    y.m_PreInfinity = kInternalWrapModePingPong;
    y.m_PostInfinity = kInternalWrapModeRepeat;
    for (const Vector3Keyframe& k : curve.GetKeys())
    {
        Keyframe f(k.time, k.value.y);
        f.inSlope = k.inSlope.y;
        f.outSlope = k.outSlope.y;
        y.m_Curve.push_back(f);
    }
    for (int i = -100; i <= 500; ++i)
    {
        const float t = i * 0.013f;
        ASSERT_EQ(curve.Evaluate(t).y, y.Evaluate(t)) << t;
    }
}

TEST(TypedAnimationCurve, RemoveInvalidKeysChecksEveryComponent)
{
    QuaternionAnimationCurve curve = MakeTypedCurve<Quaternionf>(
        {QuaternionKeyframe(0, Quaternionf(0, 0, 0, 1)),
         QuaternionKeyframe(1, Quaternionf(0, 0, 0, std::numeric_limits<float>::quiet_NaN())),
         QuaternionKeyframe(2, Quaternionf(kInf, 0, 0, 1)), QuaternionKeyframe(3, Quaternionf(0, 1, 0, 0))});
    curve.RemoveInvalidKeys();
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 3.0f);
}
