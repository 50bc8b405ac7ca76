#include "Runtime/Math/CurveKeyInsertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/CurveTestUtilities.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

void ExpectSameShape(const AnimationCurve& before, const AnimationCurve& after, float tolerance)
{
    for (int i = -10; i <= 130; ++i)
    {
        const float t = i * 0.01f;
        ASSERT_NEAR(after.EvaluateWithoutCache(t), before.EvaluateWithoutCache(t), tolerance) << t;
    }
}
} // namespace

TEST(CurveKeyInsertion, HermiteSplitKeepsTheShape)
{
    const AnimationCurve before = MakeCurve({{0, 0, 0, 2}, {1, 1, -1, 0}}, kInternalWrapModeClamp, kInternalWrapModeClamp);
    for (float t : {0.1f, 0.5f, 0.77f})
    {
        AnimationCurve curve = before;
        AnimationCurve::Cache cache;
        EXPECT_EQ(InsertKeyPreservingShape(curve, t, &cache), 1) << t;
        EXPECT_TRUE(std::isinf(cache.time));
        const Keyframe& k = curve.GetKey(1);
        EXPECT_EQ(k.inSlope, k.outSlope);
        EXPECT_EQ(k.weightedMode, kNotWeighted);
        ExpectSameShape(before, curve, 2e-5f);
    }
}

TEST(CurveKeyInsertion, WeightedSplitKeepsTheShape)
{
    AnimationCurve before = MakeCurve({{0, 0, 0, 1}, {1, 1, 1, 0}});
    before.m_Curve[0].weightedMode = kOutWeighted;
    before.m_Curve[0].outWeight = 0.5f;
    before.m_Curve[1].weightedMode = kInWeighted;
    before.m_Curve[1].inWeight = 0.5f;
    for (float t : {0.2f, 0.5f, 0.9f})
    {
        AnimationCurve curve = before;
        ASSERT_EQ(InsertKeyPreservingShape(curve, t), 1);
        EXPECT_EQ(curve.GetKey(1).weightedMode, kBothWeighted);
        EXPECT_EQ(curve.GetKey(0).weightedMode & kOutWeighted, kOutWeighted);
        EXPECT_EQ(curve.GetKey(2).weightedMode & kInWeighted, kInWeighted);
        ExpectSameShape(before, curve, 1e-4f);
    }
    // Unweighted neighbours gain their facing bit.
    AnimationCurve half = MakeCurve({{0, 0, 0, 3}, {1, 1, 0, 0}});
    half.m_Curve[0].weightedMode = kOutWeighted;
    half.m_Curve[0].outWeight = 0.2f;
    const AnimationCurve halfBefore = half;
    ASSERT_EQ(InsertKeyPreservingShape(half, 0.4f), 1);
    EXPECT_EQ(half.GetKey(2).weightedMode, kInWeighted);
    ExpectSameShape(halfBefore, half, 1e-4f);
}

TEST(CurveKeyInsertion, FlatOutsideAndRefusedInsertions)
{
    AnimationCurve flat = MakeCurve({{0, 2}, {1, 2}});
    flat.m_Curve[0].weightedMode = kOutWeighted;
    flat.m_Curve[0].outWeight = 0.7f;
    ASSERT_EQ(InsertKeyPreservingShape(flat, 0.5f), 1);
    EXPECT_EQ(flat.GetKey(1).outWeight, 0.7f); // the weighted split copies the left key whole
    EXPECT_EQ(flat.GetKey(1).value, 2.0f);

    AnimationCurve curve = MakeCurve({{0, 1, 0, 5}, {1, 3, 5, 0}});
    EXPECT_EQ(InsertKeyPreservingShape(curve, 0.000001f), -1);
    EXPECT_EQ(curve.GetKeyCount(), 2);
    ASSERT_EQ(InsertKeyPreservingShape(curve, -1.0f), 0);
    EXPECT_EQ(curve.GetKey(0).value, 1.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.0f);
    ASSERT_EQ(InsertKeyPreservingShape(curve, 4.0f), 3);
    EXPECT_EQ(curve.GetKey(3).value, 3.0f);

    AnimationCurve one = MakeCurve({{0, 7}});
    EXPECT_EQ(InsertKeyPreservingShape(one, 1.0f), 1);
    EXPECT_EQ(one.GetKey(1).value, 7.0f);
    EXPECT_EQ(InsertKeyPreservingShape(one, 1.0f), -1);
    AnimationCurve empty;
    EXPECT_EQ(InsertKeyPreservingShape(empty, 1.0f), -1);
}

TEST(CurveKeyInsertion, SteppedSegments)
{
    AnimationCurve curve = MakeCurve({{0, 1, 0, kInf}, {1, 3}});
    ASSERT_EQ(InsertKeyPreservingShape(curve, 0.5f), 1);
    EXPECT_EQ(curve.GetKey(1).value, 1.0f);
    EXPECT_EQ(curve.GetKey(1).inSlope, kInf);
    EXPECT_EQ(curve.GetKey(1).outSlope, kInf);

    Keyframe k0(0, 1), k1(1, 3), n, l, r;
    k0.outSlope = kInf;
    k0.weightedMode = kOutWeighted;
    k1.inWeight = 0.4f;
    SplitWeightedSegment(k0, k1, 0.5f, n, l, r);
    EXPECT_EQ(n.value, 1.0f);
    EXPECT_EQ(n.inWeight, 0.0f);
    EXPECT_EQ(n.outWeight, 0.0f);
    EXPECT_EQ(l.outWeight, 0.0f);
    EXPECT_EQ(r.inWeight, 0.0f);

    QuaternionKeyframe q0(0, Quaternionf(0, 0, 0, 1)), q1(1, Quaternionf(1, 0, 0, 0)), qn;
    q0.outSlope = Quaternionf(kInf, 0, 0, 0);
    SplitHermiteSegment(q0, q1, 0.5f, qn);
    EXPECT_EQ(qn.value, q0.value);
    EXPECT_EQ(qn.outSlope.x, kInf);
    EXPECT_TRUE(std::isfinite(qn.outSlope.w));
}

TEST(CurveKeyInsertion, TinyAndDegenerateSegments)
{
    Keyframe k0(0, 0), k1(1e-7f, 1), n;
    SplitHermiteSegment(k0, k1, 0.5e-7f, n);
    EXPECT_EQ(n.inSlope, 5729578.0f);
    // End keys sharing one time (loaded data): no NaN key.
    Keyframe d0(1, 0), d1(1, 5), dn, dl, dr;
    d0.outSlope = 1.0f;
    SplitHermiteSegment(d0, d1, 1.0f, dn);
    EXPECT_EQ(dn.value, 0.0f);
    d0.weightedMode = kOutWeighted;
    SplitWeightedSegment(d0, d1, 1.0f, dn, dl, dr);
    EXPECT_TRUE(std::isfinite(dn.value) && std::isfinite(dn.inWeight) && std::isfinite(dn.outSlope));
    Keyframe w0(0, 0), w1(1, 1), wn, wl, wr;
    w0.outSlope = 2.0f;
    w0.weightedMode = kOutWeighted;
    SplitWeightedSegment(w0, w1, 0.0f, wn, wl, wr);
    EXPECT_TRUE(std::isfinite(wn.outWeight) && std::isfinite(wl.outWeight));
}

TEST(CurveKeyInsertion, VectorCurvesKeepTheirShape)
{
    Vector3Keyframe a(0, Vector3f(0, 1, 2)), b(2, Vector3f(1, -1, 4));
    a.outSlope = Vector3f(1, 0, -2);
    b.inSlope = Vector3f(0, 3, 1);
    a.weightedMode = kOutWeighted;
    a.outWeight = Vector3f(0.2f, 0.5f, 0.8f);
    const Vector3AnimationCurve before = MakeTypedCurve<Vector3f>({a, b});
    Vector3AnimationCurve curve = before;
    ASSERT_EQ(InsertKeyPreservingShape(curve, 0.7f), 1);
    for (int i = 0; i <= 20; ++i)
    {
        const Vector3f x = before.EvaluateWithoutCache(i * 0.1f), y = curve.EvaluateWithoutCache(i * 0.1f);
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(x[c], y[c], 2e-4f) << i << " " << c;
    }
    EXPECT_EQ(InterpolateSegment(a, b, 0.7f), before.EvaluateWithoutCache(0.7f));
}
