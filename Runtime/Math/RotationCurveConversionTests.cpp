#include "Runtime/Math/RotationCurveConversion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/CurveTestUtilities.h"

TEST(RotationCurveConversion, EnsureQuaternionContinuityFlipsKeysAndSlopes)
{
    QuaternionKeyframe k0(0, Quaternionf(0, 0, 0, 1)), k1(1, Quaternionf(0, 0, 0, -1)), k2(2, Quaternionf(0, 0, 0, 1));
    k1.inSlope = Quaternionf(1, 0, 0, 0);
    QuaternionAnimationCurve curve = MakeTypedCurve<Quaternionf>({k0, k1, k2});
    curve.EnsureQuaternionContinuity();
    EXPECT_EQ(curve.GetKey(0).value, Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(curve.GetKey(1).value, Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(curve.GetKey(1).inSlope, Quaternionf(-1, 0, 0, 0));
    EXPECT_EQ(curve.GetKey(2).value, Quaternionf(0, 0, 0, 1));

    QuaternionAnimationCurve pair = MakeTypedCurve<Quaternionf>(
        {QuaternionKeyframe(0, Quaternionf(0, 0, 0, 1)), QuaternionKeyframe(1, Quaternionf(0, 0, 0, -1))});
    pair.EnsureContinuityAndSmoothTangents();
    EXPECT_EQ(pair.GetKey(0).value, Quaternionf(0, 0, 0, -1));
    EXPECT_EQ(pair.GetKey(1).value, Quaternionf(0, 0, 0, -1));
    EXPECT_EQ(pair.GetKey(0).outSlope, Quaternionf(0, 0, 0, 0));
}

TEST(RotationCurveConversion, ComponentCurvesContinuity)
{
    AnimationCurve x = MakeCurve({{0, 0}, {1, 0}}), y = MakeCurve({{0, 0}, {1, 0}}), z = MakeCurve({{0, 0}, {1, 0}});
    AnimationCurve w = MakeCurve({{0, 1}, {1, -1}});
    EnsureComponentCurvesContinuity(&x, &y, &z, &w);
    EXPECT_EQ(w.GetKey(0).value, w.GetKey(1).value);
    AnimationCurve shorter = MakeCurve({{0, 1}});
    EnsureComponentCurvesContinuity(&x, &y, &z, &shorter);
    EnsureComponentCurvesContinuity(&x, nullptr, &z, &w);
    EXPECT_EQ(shorter.GetKey(0).value, 1.0f);
}

TEST(RotationCurveConversion, QuaternionToEulerCurves)
{
    const Quaternionf turn = EulerToQuaternion(Vector3f(0, 30.0f * 0.017453294f, 0));
    QuaternionAnimationCurve q = MakeTypedCurve<Quaternionf>(
        {QuaternionKeyframe(0, Quaternionf::identity()), QuaternionKeyframe(1, turn)});
    q.m_PostInfinity = kInternalWrapModeRepeat;
    AnimationCurve x, y, z;
    QuaternionCurveToEulerCurves(q, x, y, z);
    ASSERT_EQ(y.GetKeyCount(), 2);
    EXPECT_NEAR(y.GetKey(0).value, 0.0f, 1e-4f);
    EXPECT_NEAR(y.GetKey(1).value, 30.0f, 1e-3f);
    for (const AnimationCurve* c : {&x, &y, &z})
    {
        for (const Keyframe& k : c->GetKeys())
        {
            EXPECT_NEAR(k.inSlope, 0.0f, 1e-3f);
            EXPECT_NEAR(k.outSlope, 0.0f, 1e-3f);
        }
        EXPECT_EQ(c->m_PostInfinity, kInternalWrapModeRepeat);
    }

    // A handle 350 degrees away wraps to -10.
    const Quaternionf at175 = EulerToQuaternion(Vector3f(0, 0, 175.0f * 0.017453294f));
    const Quaternionf at165 = EulerToQuaternion(Vector3f(0, 0, 165.0f * 0.017453294f));
    QuaternionKeyframe k(0, at175);
    k.outSlope = (at165 - at175) * 3.0f; // handle at dt / 3 with dt = 1
    QuaternionAnimationCurve wrap = MakeTypedCurve<Quaternionf>({k, QuaternionKeyframe(1, at165)});
    QuaternionCurveToEulerCurves(wrap, x, y, z);
    EXPECT_NEAR(z.GetKey(0).outSlope, -30.0f, 0.5f);

    QuaternionAnimationCurve single = MakeTypedCurve<Quaternionf>({QuaternionKeyframe(2, turn)});
    QuaternionCurveToEulerCurves(single, x, y, z);
    ASSERT_EQ(y.GetKeyCount(), 1);
    EXPECT_EQ(y.GetKey(0).inSlope, 0.0f);
}

TEST(RotationCurveConversion, EulerToQuaternionCurve)
{
    AnimationCurve x = MakeCurve({{0, 0}, {1, 90}}), y = MakeCurve({{0.5f, 0}}), z;
    QuaternionAnimationCurve q;
    EulerCurvesToQuaternionCurve(x, y, z, q);
    ASSERT_EQ(q.GetKeyCount(), 3);
    EXPECT_EQ(q.GetKey(1).time, 0.5f);
    const Quaternionf expected = EvaluateEulerCurvesAsQuaternion(x, y, z, 1.0f);
    EXPECT_NEAR(q.GetKey(2).value.x, expected.x, 1e-6f);
    EXPECT_NEAR(q.GetKey(2).value.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NE(q.GetKey(0).outSlope.x, 0.0f);
    EXPECT_EQ(q.GetKey(0).inSlope, Quaternionf(0, 0, 0, 0));

    AnimationCurve zero = MakeCurve({{0, 0}});
    const Quaternionf identity = EvaluateEulerCurvesAsQuaternion(zero, zero, zero, 3.0f);
    EXPECT_EQ(identity, Quaternionf::identity());
}
