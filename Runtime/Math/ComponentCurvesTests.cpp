#include "Runtime/Math/ComponentCurves.h"

#include <gtest/gtest.h>

#include "Runtime/Math/CurveTestUtilities.h"

TEST(ComponentCurves, SplitCopiesComponentsWrapModesAndOrder)
{
    Vector3Keyframe a(0, Vector3f(1, 2, 3)), b(1, Vector3f(4, 5, 6));
    a.outSlope = Vector3f(7, 8, 9);
    a.weightedMode = kOutWeighted;
    a.outWeight = Vector3f(0.1f, 0.2f, 0.3f);
    Vector3AnimationCurve v = MakeTypedCurve<Vector3f>({a, b});
    v.m_PreInfinity = kInternalWrapModeRepeat;
    v.m_PostInfinity = kInternalWrapModePingPong;
    v.m_RotationOrder = kOrderXYZ;
    AnimationCurve out[3];
    SplitComponentCurves(v, out);
    for (int c = 0; c < 3; ++c)
    {
        ASSERT_EQ(out[c].GetKeyCount(), 2);
        EXPECT_EQ(out[c].GetKey(0).value, a.value[c]);
        EXPECT_EQ(out[c].GetKey(0).outSlope, a.outSlope[c]);
        EXPECT_EQ(out[c].GetKey(0).outWeight, a.outWeight[c]);
        EXPECT_EQ(out[c].GetKey(0).weightedMode, kOutWeighted);
        EXPECT_EQ(out[c].GetKey(1).value, b.value[c]);
        EXPECT_EQ(out[c].m_PreInfinity, kInternalWrapModeRepeat);
        EXPECT_EQ(out[c].m_PostInfinity, kInternalWrapModePingPong);
        EXPECT_EQ(out[c].m_RotationOrder, kOrderXYZ);
    }
}

TEST(ComponentCurves, MergeIntoEmptyCurve)
{
    AnimationCurve f = MakeCurve({{0, 1, 0, 2}, {1, 3}});
    f.m_Curve[1].weightedMode = kInWeighted;
    f.m_RotationOrder = kOrderYXZ;
    Vector3AnimationCurve v;
    MergeComponentCurve(f, 1, v, Vector3f(0, 0, 0));
    ASSERT_EQ(v.GetKeyCount(), 2);
    EXPECT_EQ(v.GetKey(0).value, Vector3f(0, 1, 0));
    EXPECT_EQ(v.GetKey(0).outSlope, Vector3f(0, 2, 0));
    EXPECT_EQ(v.GetKey(1).weightedMode, kInWeighted);
    EXPECT_EQ(v.m_RotationOrder, kOrderYXZ);
}

TEST(ComponentCurves, MergeKeepsOtherComponentsShape)
{
    Vector3Keyframe a(1, Vector3f(0, 1, 2)), b(3, Vector3f(0, 3, -2));
    a.outSlope = Vector3f(0, 1, 0.5f);
    b.inSlope = Vector3f(0, -1, 2);
    const Vector3AnimationCurve before = MakeTypedCurve<Vector3f>({a, b});
    Vector3AnimationCurve v = before;
    const AnimationCurve f = MakeCurve({{0, 5, 0, 1}, {2, 4, -2, 0}});
    MergeComponentCurve(f, 0, v, Vector3f(0, 0, 0));
    ASSERT_EQ(v.GetKeyCount(), 4);
    const float times[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v.GetKey(i).time, times[i]);
    for (int i = 0; i <= 20; ++i)
    {
        const float t = 1.0f + i * 0.1f;
        const Vector3f old = before.EvaluateWithoutCache(t), now = v.EvaluateWithoutCache(t);
        EXPECT_NEAR(now.y, old.y, 2e-4f) << t;
        EXPECT_NEAR(now.z, old.z, 2e-4f) << t;
    }
    for (int i = 0; i <= 20; ++i)
    {
        const float t = i * 0.1f;
        EXPECT_NEAR(v.EvaluateWithoutCache(t).x, f.EvaluateWithoutCache(t), 2e-4f) << t;
    }
}

TEST(ComponentCurves, MergeConstantEmptyAndWeightedCurves)
{
    Vector3AnimationCurve base = MakeTypedCurve<Vector3f>({Vector3Keyframe(0, Vector3f(1, 1, 1)), Vector3Keyframe(1, Vector3f(2, 2, 2))});
    base.m_Curve[0].outSlope = Vector3f(1, 1, 1);
    Vector3AnimationCurve v = base;
    MergeComponentCurve(MakeCurve({{0.5f, 5}}), 2, v, Vector3f(0, 0, 0));
    for (const Vector3Keyframe& k : v.GetKeys())
    {
        EXPECT_EQ(k.value.z, 5.0f);
        EXPECT_EQ(k.outSlope.z, 0.0f);
    }
    v = base;
    MergeComponentCurve(AnimationCurve(), 1, v, Vector3f(0, 0, 0));
    ASSERT_EQ(v.GetKeyCount(), 2);
    EXPECT_EQ(v.GetKey(1).value.y, 0.0f);

    v = base;
    AnimationCurve weighted = MakeCurve({{0, 1}, {1, 2}});
    weighted.m_Curve[0].weightedMode = kOutWeighted;
    weighted.m_Curve[0].outWeight = 0.7f;
    v.m_Curve[0].outWeight = Vector3f(0.9f, 0.9f, 0.9f);
    MergeComponentCurve(weighted, 0, v, Vector3f(0, 0, 0));
    EXPECT_EQ(v.GetKey(0).weightedMode, kOutWeighted);
    EXPECT_EQ(v.GetKey(0).outWeight, Vector3f(0.7f, kDefaultTangentWeight, kDefaultTangentWeight));

    QuaternionAnimationCurve q;
    MergeComponentCurve(MakeCurve({{0, 1}, {1, 0}}), 3, q, Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(q.GetKey(0).value, Quaternionf(0, 0, 0, 1));
    MergeComponentCurve(MakeCurve({{0, 1}}), 7, q, Quaternionf(0, 0, 0, 0)); // no such component: ignored
    EXPECT_EQ(q.GetKeyCount(), 2);
}
