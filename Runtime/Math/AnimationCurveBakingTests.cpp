#include "Runtime/Math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/CurveTestUtilities.h"

TEST(AnimationCurveBaking, HasWeightedKeys)
{
    AnimationCurve curve = MakeCurve({{0, 0}, {1, 1}});
    EXPECT_FALSE(curve.HasWeightedKeys());
    curve.m_Curve[1].weightedMode = kInWeighted;
    EXPECT_TRUE(curve.HasWeightedKeys());
    AnimationCurve single = MakeCurve({{0, 0}});
    single.m_Curve[0].weightedMode = kBothWeighted;
    EXPECT_FALSE(single.HasWeightedKeys());
}

TEST(AnimationCurveBaking, WeightedSegmentBecomesSampledPolyline)
{
    AnimationCurve source = MakeCurve({{0, 0, 0, 2}, {1, 1, -1, 0}});
    source.m_Curve[0].weightedMode = kOutWeighted;
    source.m_Curve[0].outWeight = 0.6f;
    AnimationCurve baked;
    ASSERT_TRUE(source.BakeWeightedSegments(baked, 10.0f));
    ASSERT_EQ(baked.GetKeyCount(), 11);
    for (int i = 0; i < 11; ++i)
    {
        const Keyframe& k = baked.GetKey(i);
        EXPECT_NEAR(k.time, i * 0.1f, 1e-6f);
        EXPECT_NEAR(k.value, source.EvaluateWithoutCache(k.time), 1e-5f);
        EXPECT_EQ(k.weightedMode, kNotWeighted);
    }
    EXPECT_EQ(baked.GetKey(0).inSlope, 0.0f);
    EXPECT_EQ(baked.GetKey(10).outSlope, 0.0f);
    for (int i = 0; i < 10; ++i)
    {
        const float chord = (baked.GetKey(i + 1).value - baked.GetKey(i).value) / (baked.GetKey(i + 1).time - baked.GetKey(i).time);
        EXPECT_NEAR(baked.GetKey(i).outSlope, chord, 1e-4f);
        EXPECT_EQ(baked.GetKey(i + 1).inSlope, baked.GetKey(i).outSlope);
    }
}

TEST(AnimationCurveBaking, OnlyWeightedSegmentsAreSampled)
{
    AnimationCurve source = MakeCurve({{0, 0, 1, 1}, {1, 1, 2, 3}, {2, 0, 4, 5}});
    source.m_Curve[1].weightedMode = kOutWeighted;
    AnimationCurve baked;
    ASSERT_TRUE(source.BakeWeightedSegments(baked, 4.0f));
    ASSERT_EQ(baked.GetKeyCount(), 6);
    EXPECT_EQ(baked.GetKey(0).outSlope, 1.0f); // copied unchanged
    const float times[] = {0.0f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(baked.GetKey(i).time, times[i]);
    EXPECT_EQ(baked.GetKey(1).inSlope, 0.0f); // baked first key
    EXPECT_EQ(baked.GetKey(5).outSlope, 0.0f);

    AnimationCurve front = MakeCurve({{0, 0, 1, 1}, {1, 1, 2, 3}, {2, 0, 4, 5}});
    front.m_Curve[0].weightedMode = kOutWeighted;
    AnimationCurve frontBaked;
    ASSERT_TRUE(front.BakeWeightedSegments(frontBaked, 10.0f));
    const Keyframe& tail = frontBaked.GetKeys().back();
    EXPECT_EQ(tail.time, 2.0f);
    EXPECT_EQ(tail.inSlope, 4.0f); // a whole copy of key 2
    EXPECT_EQ(tail.outSlope, 5.0f);
}

TEST(AnimationCurveBaking, RoundedSampleIndices)
{
    AnimationCurve source = MakeCurve({{0.06f, 0}, {0.5f, 1}});
    source.m_Curve[1].weightedMode = kInWeighted;
    AnimationCurve baked;
    ASSERT_TRUE(source.BakeWeightedSegments(baked, 10.0f));
    ASSERT_GE(baked.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(baked.GetKey(1).time, 0.2f);
}

TEST(AnimationCurveBaking, NothingToBakeAndUnusableRates)
{
    AnimationCurve source = MakeCurve({{0, 0}, {1, 1}});
    AnimationCurve baked = MakeCurve({{5, 5}});
    EXPECT_FALSE(source.BakeWeightedSegments(baked, 10.0f));
    EXPECT_EQ(baked.GetKeyCount(), 1);

    source.m_Curve[0].weightedMode = kOutWeighted;
    const float rates[] = {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           1e30f};
    for (float rate : rates)
    {
        AnimationCurve out;
        EXPECT_TRUE(source.BakeWeightedSegments(out, rate)) << rate;
        EXPECT_EQ(out.GetKeyCount(), 2) << rate; // just the end keys
    }
}

TEST(AnimationCurveBaking, ConsecutiveWeightedSegmentsStayAscending)
{
    AnimationCurve source = MakeCurve({{0, 0, 0, 1}, {1, 2, 1, 1}, {2, 0, 0, 0}, {3, 1, 0, 0}});
    for (Keyframe& k : source.m_Curve)
        k.weightedMode = kBothWeighted;
    source.m_Curve[2].weightedMode = kNotWeighted;
    source.m_Curve[3].weightedMode = kNotWeighted;
    AnimationCurve baked;
    ASSERT_TRUE(source.BakeWeightedSegments(baked, 8.0f));
    for (int i = 1; i < baked.GetKeyCount(); ++i)
        ASSERT_LT(baked.GetKey(i - 1).time, baked.GetKey(i).time);
    for (int i = 0; i + 1 < baked.GetKeyCount() && baked.GetKey(i + 1).time <= 2.0f; ++i)
        EXPECT_FALSE(IsWeightedSegment(baked.GetKey(i), baked.GetKey(i + 1))) << i;

    Vector3Keyframe a(0, Vector3f(0, 1, 2)), b(1, Vector3f(1, 0, 2));
    a.weightedMode = kOutWeighted;
    Vector3AnimationCurve typed = MakeTypedCurve<Vector3f>({a, b});
    Vector3AnimationCurve typedBaked;
    ASSERT_TRUE(typed.BakeWeightedSegments(typedBaked, 2.0f));
    ASSERT_EQ(typedBaked.GetKeyCount(), 3);
    EXPECT_EQ(typedBaked.GetKey(0).outSlope, typedBaked.GetKey(1).inSlope);
}
