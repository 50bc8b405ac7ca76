#include "Runtime/Math/SubCurveExtraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/CurveTestUtilities.h"

TEST(SubCurveExtraction, CutsAndShifts)
{
    struct Case
    {
        float start, end;
        std::vector<float> times;
    };
    const Case cases[] = {{0.5f, 1.5f, {0.0f, 0.5f, 1.0f}},
                          {0.9995f, 2.0f, {0.0005f, 1.0005f}},
                          {-1.0f, 1.0f, {1.0f, 2.0f}},
                          {0.25f, 5.0f, {0.0f, 0.75f, 1.75f}}};
    const AnimationCurve source = MakeCurve({{0, 0, 0, 1}, {1, 2, -1, -1}, {2, 1, 0, 3}});
    for (const Case& c : cases)
    {
        AnimationCurve destination;
        ASSERT_TRUE(ExtractSubCurve(source, destination, c.start, c.end)) << c.start;
        ASSERT_EQ(destination.GetKeyCount(), static_cast<int>(c.times.size())) << c.start;
        for (size_t i = 0; i < c.times.size(); ++i)
        {
            EXPECT_NEAR(destination.GetKey(i).time, c.times[i], 1e-6f) << c.start;
            const float sourceTime = destination.GetKey(i).time + c.start;
            EXPECT_NEAR(destination.GetKey(i).value, source.EvaluateWithoutCache(sourceTime), 1e-5f) << c.start;
        }
        for (int i = 0; i <= 10; ++i)
        {
            const float t = destination.GetKey(0).time +
                            (destination.GetKeys().back().time - destination.GetKey(0).time) * i / 10.0f;
            EXPECT_NEAR(destination.EvaluateWithoutCache(t), source.EvaluateWithoutCache(t + c.start), 1e-4f);
        }
    }
}

TEST(SubCurveExtraction, RefusedCutsLeaveDestinationAlone)
{
    const AnimationCurve source = MakeCurve({{0, 0}, {1, 1}});
    AnimationCurve destination = MakeCurve({{7, 7}});
    EXPECT_FALSE(ExtractSubCurve(source, destination, 0.3f, 0.3004f));
    EXPECT_FALSE(ExtractSubCurve(AnimationCurve(), destination, 0.0f, 1.0f));
    EXPECT_FALSE(ExtractSubCurve(MakeCurve({{0, 0}, {std::numeric_limits<float>::infinity(), 1}}), destination, 0, 1));
    EXPECT_FALSE(ExtractSubCurve(MakeCurve({{3, 0}, {1, 1}, {0, 2}}), destination, 0.0f, 3.0f)); // unsorted
    ASSERT_EQ(destination.GetKeyCount(), 1);
    EXPECT_EQ(destination.GetKey(0).time, 7.0f);
    AnimationCurve self = MakeCurve({{0, 0}, {1, 1}, {2, 0}});
    ASSERT_TRUE(ExtractSubCurve(self, self, 0.5f, 1.5f));
    EXPECT_EQ(self.GetKeyCount(), 3);
}

TEST(SubCurveExtraction, WeightedCutEnd)
{
    AnimationCurve source = MakeCurve({{0, 0, 0, 2}, {1, 1, 0, 0}});
    source.m_Curve[0].weightedMode = kOutWeighted;
    source.m_Curve[0].outWeight = 0.6f;
    AnimationCurve destination;
    ASSERT_TRUE(ExtractSubCurve(source, destination, 0.0f, 0.6f));
    ASSERT_EQ(destination.GetKeyCount(), 2);
    EXPECT_EQ(destination.GetKey(1).weightedMode, kBothWeighted);
    for (int i = 0; i <= 12; ++i)
        EXPECT_NEAR(destination.EvaluateWithoutCache(i * 0.05f), source.EvaluateWithoutCache(i * 0.05f), 1e-4f);
}

TEST(SubCurveExtraction, LoopKeys)
{
    AnimationCurve curve = MakeCurve({{0, 1, 0, 0.5f}, {1, 2}});
    AddLoopKey(curve, 1.0333f);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(2).value, 1.0f);
    // Across the loop both ends see key 1 as their neighbour, one loop apart, and get the same slope.
    const float left = (1.0f - 2.0f) / (1.0333f - 1.0f);
    const float right = (2.0f - 1.0f) / 1.0f;
    EXPECT_NEAR(curve.GetKey(0).outSlope, 0.5f * left + 0.5f * right, 1e-3f);
    EXPECT_NEAR(curve.GetKey(2).inSlope, curve.GetKey(0).outSlope, 1e-3f);

    AnimationCurve existing = MakeCurve({{0, 1}, {1, 3}, {3, 1}});
    AddLoopKey(existing, 3.0f);
    EXPECT_EQ(existing.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(existing.GetKey(0).outSlope, 0.5f); // (-1 + 2) / 2
    EXPECT_FLOAT_EQ(existing.GetKey(2).inSlope, 0.5f);
    AnimationCurve empty;
    AddLoopKey(empty, 1.0f);
    SmoothTangentsLooped(empty, 0, 0.0f);
    EXPECT_EQ(empty.GetKeyCount(), 0);

    QuaternionAnimationCurve q = MakeTypedCurve<Quaternionf>(
        {QuaternionKeyframe(0, Quaternionf(0, 0, 0, 1)), QuaternionKeyframe(1, Quaternionf(0, 0, 0, -1))});
    EnsureLastKeyContinuity(q);
    EXPECT_EQ(q.GetKey(1).value, Quaternionf(0, 0, 0, 1));
}
