#include "Runtime/Math/AnimationCurveTangents.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/CurveTestUtilities.h"

TEST(AnimationCurveTangents, SmoothTangentsWithBias)
{
    struct Case
    {
        int index;
        float bias;
        float slope;
    };
    const Case cases[] = {{1, 0.0f, 0.0f}, {1, 1.0f, 1.0f}, {1, -1.0f, -1.0f}, {0, 0.0f, 1.0f}, {2, 0.0f, -1.0f}};
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({{0, 0}, {1, 1}, {2, 0}});
        for (Keyframe& k : curve.m_Curve)
            k.inWeight = k.outWeight = 0.9f;
        curve.SmoothTangents(c.index, c.bias);
        const Keyframe& k = curve.GetKey(c.index);
        EXPECT_FLOAT_EQ(k.inSlope, c.slope) << c.index << " " << c.bias;
        EXPECT_FLOAT_EQ(k.outSlope, c.slope) << c.index << " " << c.bias;
        // The weight facing away from the curve at an end key is kept.
        EXPECT_EQ(k.inWeight, c.index == 0 ? 0.9f : kDefaultTangentWeight);
        EXPECT_EQ(k.outWeight, c.index == 2 ? 0.9f : kDefaultTangentWeight);
    }
}

TEST(AnimationCurveTangents, AddSmoothKey)
{
    AnimationCurve curve = MakeCurve({{0, 0}, {1, 0}});
    EXPECT_EQ(curve.AddSmoothKey(0.5f, 5.0f), 1);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, 0.0f); // average of +10 and -10
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, 10.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope, -10.0f);
    EXPECT_EQ(curve.AddSmoothKey(0.5f, 1.0f), -1);
    EXPECT_EQ(curve.GetKey(1).value, 5.0f);
}

TEST(AnimationCurveTangents, MoveKeyNeverLandsOnAnotherKey)
{
    struct Case
    {
        int index;
        float newTime;
        int expectedIndex;
        float expectedTime;
    };
    const Case cases[] = {{0, 1.000005f, 0, 0.0f}, {1, 0.0f, 1, 1.0f}, {1, 2.0f, 1, 1.0f},
                          {1, 1.5f, 1, 1.5f},      {0, 3.0f, 2, 3.0f}, {2, -1.0f, 0, -1.0f}};
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({{0, 0}, {1, 1}, {2, 2}});
        Keyframe moved(c.newTime, 7.0f);
        moved.inSlope = 3.0f;
        EXPECT_EQ(curve.MoveKey(c.index, moved), c.expectedIndex) << c.index << " -> " << c.newTime;
        ASSERT_EQ(curve.GetKeyCount(), 3);
        EXPECT_EQ(curve.GetKey(c.expectedIndex).time, c.expectedTime);
        EXPECT_EQ(curve.GetKey(c.expectedIndex).value, 7.0f);
        EXPECT_EQ(curve.GetKey(c.expectedIndex).inSlope, 3.0f);
    }
    AnimationCurve curve = MakeCurve({{0, 0}});
    EXPECT_EQ(curve.MoveKey(5, Keyframe(1, 1)), -1);
    EXPECT_EQ(curve.MoveKey(-1, Keyframe(1, 1)), -1);
    EXPECT_EQ(curve.MoveKey(0, Keyframe(1, 1)), 0); // the only key moves freely
    EXPECT_EQ(curve.GetKey(0).time, 1.0f);
}

TEST(AnimationCurveTangents, ReplaceKey)
{
    AnimationCurve curve = MakeCurve({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_EQ(curve.ReplaceKey(1, Keyframe(1.5f, 9)), 1);
    EXPECT_EQ(curve.GetKey(1).value, 9.0f);
    EXPECT_EQ(curve.ReplaceKey(1, Keyframe(3.0f, 8)), 2);
    EXPECT_EQ(curve.GetKey(2).time, 3.0f);
    EXPECT_EQ(curve.ReplaceKey(7, Keyframe(3.0f, 8)), -1);
}

TEST(AnimationCurveTangents, SmoothTangentsClampedNeverOvershoots)
{
    struct Case
    {
        float middle;
        float bias;
        float slope;
    };
    const Case cases[] = {{0.9f, 0.0f, 0.1f}, {1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.1f, 0.0f, 0.1f}};
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({{0, 0}, {1, c.middle}, {2, c.middle == 1.0f ? 0.0f : 1.0f}});
        curve.SmoothTangentsClamped(1, c.bias);
        EXPECT_NEAR(curve.GetKey(1).outSlope, c.slope, 1e-6f) << c.middle;
        EXPECT_EQ(curve.GetKey(1).inSlope, curve.GetKey(1).outSlope);
    }
    AnimationCurve curve = MakeCurve({{0, 0, 5, 5}, {1, 1}});
    curve.SmoothTangentsClamped(0, 0.0f);
    EXPECT_EQ(curve.GetKey(0).outSlope, 0.0f);
}

TEST(AnimationCurveTangents, RecalculateAndLinearSegments)
{
    AnimationCurve linear = MakeCurve({{0, -1}, {1, 1}});
    linear.SetAllSegmentsLinear();
    EXPECT_EQ(linear.GetKey(0).outSlope, 2.0f);
    EXPECT_EQ(linear.GetKey(1).inSlope, 2.0f);
    EXPECT_EQ(linear.GetKey(0).inSlope, 0.0f);

    Vector3AnimationCurve v = MakeTypedCurve<Vector3f>(
        {Vector3Keyframe(0, Vector3f(0, 0, 0)), Vector3Keyframe(1, Vector3f(1, 2, 3)), Vector3Keyframe(3, Vector3f(0, 0, 0))});
    v.RecalculateSmoothTangents();
    EXPECT_EQ(v.GetKey(0).outSlope, Vector3f(1, 2, 3));
    EXPECT_NEAR(v.GetKey(1).inSlope.z, 0.5f * 3.0f + 0.5f * -1.5f, 1e-6f);
    EXPECT_EQ(v.GetKey(2).inSlope, Vector3f(-0.5f, -1.0f, -1.5f));

    // Keys sharing one time (loaded data) and editing calls on empty or one-key curves stay finite and in
    // bounds.
    AnimationCurve duplicates = MakeCurve({{1, 0}, {1, 5}});
    duplicates.RecalculateSmoothTangents();
    duplicates.SetAllSegmentsLinear();
    duplicates.SmoothTangentsClamped(0, 0.0f);
    for (const Keyframe& k : duplicates.GetKeys())
        EXPECT_TRUE(std::isfinite(k.inSlope) && std::isfinite(k.outSlope));
    AnimationCurve empty;
    empty.SmoothTangents(0, 0.0f);
    empty.SetSegmentLinear(0);
    empty.RecalculateSmoothTangents();
    AnimationCurve one = MakeCurve({{0, 1}});
    one.SmoothTangents(0, 0.0f);
    one.SetSegmentLinear(0);
    one.SmoothTangentsClamped(3, 0.0f);
    EXPECT_EQ(one.GetKey(0).outSlope, 0.0f);
    EXPECT_EQ(linear.ReplaceKey(-1, Keyframe(0, 0)), -1);
}
