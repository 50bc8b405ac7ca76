#include "Runtime/Math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Math/CurveTestUtilities.h"
#include "Runtime/Math/MathTestUtilities.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A curve with uneven key spacing, slopes and a local extremum, for sweeps.
AnimationCurve MakeWavyCurve(int pre, int post)
{
    return MakeCurve({{0.0f, 0.0f, 0.0f, 2.0f},
                      {0.5f, 1.0f, 1.0f, 1.0f},
                      {0.75f, 0.5f, -3.0f, -3.0f},
                      {1.5f, 2.0f, 0.5f, 0.5f},
                      {2.0f, -1.0f, 4.0f, 0.0f}},
                     pre, post);
}
} // namespace

TEST(AnimationCurve, KeyAndCurveDefaults)
{
    const Keyframe key(2.0f, 5.0f);
    EXPECT_EQ(key.time, 2.0f);
    EXPECT_EQ(key.value, 5.0f);
    EXPECT_EQ(key.inSlope, 0.0f);
    EXPECT_EQ(key.outSlope, 0.0f);
    EXPECT_EQ(key.weightedMode, kNotWeighted);
    EXPECT_EQ(FloatBits(key.inWeight), 0x3EAAAAABu);
    EXPECT_EQ(FloatBits(key.outWeight), 0x3EAAAAABu);
    const Keyframe defaults;
    EXPECT_EQ(defaults.time, 0.0f);
    EXPECT_EQ(FloatBits(defaults.outWeight), 0x3EAAAAABu);

    const AnimationCurve curve;
    EXPECT_EQ(curve.m_PreInfinity, kInternalWrapModeClamp);
    EXPECT_EQ(curve.m_PostInfinity, kInternalWrapModeClamp);
    EXPECT_EQ(curve.m_RotationOrder, kOrderZXY);
    EXPECT_EQ(curve.m_Cache.index, 0);
    EXPECT_TRUE(std::isinf(curve.m_Cache.time) && curve.m_Cache.time > 0);
    EXPECT_EQ(curve.m_ClampCache.timeEnd, 0.0f);
    EXPECT_EQ(curve.GetKeys().get_memory_label(), kMemDynamicArray);
}

TEST(AnimationCurve, WrapModeMappingsRoundTrip)
{
    struct Case
    {
        int scripting;
        int internal;
        int readBack;
    };
    const Case cases[] = {{kScriptingWrapModeLoop, kInternalWrapModeRepeat, kScriptingWrapModeLoop},
                          {kScriptingWrapModePingPong, kInternalWrapModePingPong, kScriptingWrapModePingPong},
                          {kScriptingWrapModeDefault, kInternalWrapModeDefault, kScriptingWrapModeDefault},
                          {kScriptingWrapModeOnce, kInternalWrapModeClamp, kScriptingWrapModeClampForever},
                          {kScriptingWrapModeClampForever, kInternalWrapModeClamp, kScriptingWrapModeClampForever},
                          {99, kInternalWrapModeClamp, kScriptingWrapModeClampForever}};
    for (const Case& c : cases)
    {
        AnimationCurve curve = MakeCurve({{0, 0}, {1, 1}});
        curve.Evaluate(0.5f);
        curve.SetPreWrapMode(c.scripting);
        curve.SetPostWrapMode(c.scripting);
        EXPECT_TRUE(std::isinf(curve.m_Cache.time)) << c.scripting;
        EXPECT_EQ(curve.m_PreInfinity, c.internal) << c.scripting;
        EXPECT_EQ(curve.GetPreWrapMode(), c.readBack) << c.scripting;
        EXPECT_EQ(curve.GetPostWrapMode(), c.readBack) << c.scripting;
        EXPECT_EQ(ToInternalWrapMode(c.scripting), c.internal);
    }
    EXPECT_EQ(ToScriptingWrapMode(7), kScriptingWrapModeClampForever);
}

TEST(AnimationCurve, EvaluatesWorkedValuesAndCachesClampSpans)
{
    AnimationCurve curve = MakeCurve({{0, 0}, {1, 1}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_EQ(curve.m_Cache.time, 0.0f);
    EXPECT_EQ(curve.m_Cache.timeEnd, 1.0f);

    EXPECT_EQ(curve.Evaluate(2.0f), 1.0f);
    EXPECT_EQ(curve.m_Cache.time, 1.0f);
    EXPECT_TRUE(std::isinf(curve.m_Cache.timeEnd));

    EXPECT_EQ(curve.Evaluate(-5.0f), 0.0f);
    EXPECT_EQ(curve.m_Cache.time, -1005.0f);
    EXPECT_EQ(curve.m_Cache.timeEnd, 0.0f);
    // The clamp span is a cache hit for an earlier time inside it.
    curve.m_Cache.coeff[3] = 42.0f;
    EXPECT_EQ(curve.Evaluate(-1000.0f), 42.0f);
}

TEST(AnimationCurve, WrapModesMapTimesIntoTheKeyRange)
{
    struct Case
    {
        int post;
        float time;
        float sameAs;
    };
    const Case cases[] = {
        {kInternalWrapModeRepeat, 1.25f, 0.25f},   {kInternalWrapModeRepeat, 3.6f, 0.6f},
        {kInternalWrapModePingPong, 1.25f, 0.75f}, {kInternalWrapModePingPong, 2.25f, 0.25f},
        {kInternalWrapModeDefault, 1.25f, 0.25f},  {kInternalWrapModeClamp, 7.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        AnimationCurve wrapped = MakeCurve({{0, 0, 0, 1}, {1, 1, 3, 0}}, c.post, c.post);
        const AnimationCurve reference = MakeCurve({{0, 0, 0, 1}, {1, 1, 3, 0}});
        const float expected = reference.EvaluateWithoutCache(c.sameAs);
        EXPECT_NEAR(wrapped.Evaluate(c.time), expected, 1e-5f) << c.post << " at " << c.time;
        EXPECT_NEAR(wrapped.EvaluateWithoutCache(c.time), expected, 1e-5f) << c.post << " at " << c.time;
        // Pre-wrap mirrors the same mapping one range below.
        const float below = c.time - 2.0f * (c.post == kInternalWrapModePingPong ? 2.0f : 1.0f);
        if (c.post != kInternalWrapModeClamp)
        {
            EXPECT_NEAR(wrapped.Evaluate(below), expected, 1e-5f) << c.post << " at " << below;
        }
    }
}

TEST(AnimationCurve, RepeatCachesTheSegmentOfTheCurrentRepetition)
{
    AnimationCurve curve = MakeWavyCurve(kInternalWrapModeRepeat, kInternalWrapModeRepeat);
    const float v = curve.Evaluate(4.6f); // 0.6 in the third repetition
    EXPECT_FLOAT_EQ(curve.m_Cache.time, 4.5f);
    EXPECT_FLOAT_EQ(curve.m_Cache.timeEnd, 4.75f);
    EXPECT_NEAR(v, curve.EvaluateWithoutCache(0.6f), 1e-5f);
}

TEST(AnimationCurve, LastKeyTimeGoesThroughPostWrap)
{
    AnimationCurve repeat = MakeCurve({{0, 3}, {1, 7}}, kInternalWrapModeClamp, kInternalWrapModeRepeat);
    EXPECT_EQ(repeat.Evaluate(1.0f), 3.0f);
    EXPECT_EQ(repeat.EvaluateClamp(1.0f), 7.0f);
    AnimationCurve clamp = MakeCurve({{0, 3}, {1, 7}});
    EXPECT_EQ(clamp.Evaluate(1.0f), 7.0f);
    EXPECT_EQ(clamp.EvaluateClamp(1.0f), 7.0f);
}

TEST(AnimationCurve, CachedEvaluationMatchesUncachedAcrossWrapModes)
{
    const int modes[] = {kInternalWrapModePingPong, kInternalWrapModeRepeat, kInternalWrapModeClamp,
                         kInternalWrapModeDefault};
    for (int pre : modes)
    {
        for (int post : modes)
        {
            AnimationCurve curve = MakeWavyCurve(pre, post);
            AnimationCurve::Cache own;
            for (int i = -300; i <= 600; ++i)
            {
                const float t = i * 0.01f;
                // Exactly at the last key a repeating curve gives its first value, the uncached form its last.
                if (i == 200 && post != kInternalWrapModeClamp && post != kInternalWrapModePingPong)
                    continue;
                const float expected = curve.EvaluateWithoutCache(t);
                ASSERT_NEAR(curve.Evaluate(t), expected, 2e-4f) << pre << "/" << post << " at " << t;
                ASSERT_NEAR(curve.Evaluate(t, &own), expected, 2e-4f) << pre << "/" << post << " at " << t;
            }
        }
    }
}

TEST(AnimationCurve, ClampEvaluationIgnoresWrapModes)
{
    AnimationCurve curve = MakeWavyCurve(kInternalWrapModeRepeat, kInternalWrapModePingPong);
    EXPECT_EQ(curve.EvaluateClamp(5.0f), -1.0f);
    EXPECT_TRUE(std::isinf(curve.m_ClampCache.timeEnd));
    EXPECT_EQ(curve.EvaluateClamp(-3.0f), 0.0f);
    EXPECT_EQ(curve.m_ClampCache.time, -1003.0f);
    EXPECT_NEAR(curve.EvaluateClamp(1.0f), curve.EvaluateWithoutCache(1.0f), 1e-5f);
    // The evaluation cache is untouched by clamp evaluation.
    EXPECT_TRUE(std::isinf(curve.m_Cache.time));
}

TEST(AnimationCurve, OneKeyAndEmptyCurves)
{
    AnimationCurve one = MakeCurve({{1, 4}});
    one.m_Cache.time = -10.0f; // a stale cache claiming every time
    one.m_Cache.timeEnd = 10.0f;
    one.m_Cache.coeff[3] = 99.0f;
    for (float t : {-100.0f, 1.0f, 5.0f, kNaN})
    {
        EXPECT_EQ(one.Evaluate(t), 4.0f);
        EXPECT_EQ(one.EvaluateClamp(t), 4.0f);
        EXPECT_EQ(one.EvaluateWithoutCache(t), 4.0f);
    }

    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    // Both are documented for curves with keys; an empty curve reads nothing and gives 0.
    EXPECT_EQ(empty.EvaluateClamp(0.5f), 0.0f);
    EXPECT_EQ(empty.EvaluateWithoutCache(0.5f), 0.0f);
    EXPECT_EQ(empty.GetRange().first, kInf);
    EXPECT_EQ(empty.GetRange().second, -kInf);
    EXPECT_EQ(empty.FindIndex(0.0f), -1);
    EXPECT_EQ(empty.FindIndexWithHint(0, 0.0f), -1);
    empty.RemoveKeys(0, 5);
    empty.RemoveKeys(-3, 2);
    EXPECT_EQ(empty.GetKeyCount(), 0);
}

TEST(AnimationCurve, NonFiniteEndTimesEvaluateToZero)
{
    AnimationCurve curve = MakeCurve({{0, 5}, {kInf, 6}});
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
    curve = MakeCurve({{kNaN, 5}, {1, 6}});
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurve, PositiveInfiniteSlopeSteps)
{
    AnimationCurve stepped = MakeCurve({{0, 2, 0, kInf}, {1, 8}});
    AnimationCurve negative = MakeCurve({{0, 2, 0, -kInf}, {1, 8}});
    AnimationCurve rightStep = MakeCurve({{0, 2}, {1, 8, kInf, 0}});
    for (float t : {0.0f, 0.3f, 0.999f})
    {
        EXPECT_EQ(stepped.Evaluate(t), 2.0f) << t;
        EXPECT_EQ(stepped.EvaluateWithoutCache(t), 2.0f) << t;
        EXPECT_EQ(rightStep.Evaluate(t), 2.0f) << t;
    }
    EXPECT_EQ(stepped.Evaluate(1.0f), 8.0f);
    EXPECT_FALSE(negative.EvaluateWithoutCache(0.5f) == 2.0f);

    Keyframe k0(0, 1), k1(1, 3);
    k0.outSlope = kInf;
    float value = 2.5f, slope = 0.5f, coeff[4] = {1, 2, 3, 4};
    ApplyStepToValue(k0, k1, value);
    ApplyStepToSlope(k0, k1, slope);
    ApplyStepToCoefficients(coeff, k0, k1);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(slope, kInf);
    EXPECT_EQ(coeff[0], 0.0f);
    EXPECT_EQ(coeff[2], 0.0f);
    EXPECT_EQ(coeff[3], 1.0f);
}

TEST(AnimationCurve, AddKeyKeepsTimesUniqueAndSorted)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(Keyframe(1, 1)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(0, 0)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(2, 2)), 2);
    EXPECT_EQ(curve.AddKey(Keyframe(1.5f, 2)), 2);
    curve.Evaluate(0.5f);
    EXPECT_EQ(curve.AddKey(Keyframe(1, 9)), -1);
    EXPECT_TRUE(std::isinf(curve.m_Cache.time));
    ASSERT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(1).value, 1.0f);
    EXPECT_EQ(curve.GetKey(3).time, 2.0f);
}

TEST(AnimationCurve, WeightedSegmentsEvaluateUncached)
{
    AnimationCurve curve = MakeCurve({{0, 0, 0, 1}, {1, 1, 2, 0}});
    const AnimationCurve hermite = curve;
    curve.m_Curve[0].weightedMode = kOutWeighted;
    for (float t : {0.1f, 0.5f, 0.9f})
    {
        EXPECT_NEAR(curve.Evaluate(t), hermite.EvaluateWithoutCache(t), 1e-5f) << t;
        EXPECT_TRUE(std::isinf(curve.m_Cache.time));
    }
    curve.m_Curve[0].weightedMode = kNotWeighted;
    curve.m_Curve[1].weightedMode = kInWeighted;
    curve.m_Curve[1].inWeight = 0.6f;
    EXPECT_NE(curve.Evaluate(0.5f), hermite.EvaluateWithoutCache(0.5f));
    EXPECT_TRUE(std::isinf(curve.m_Cache.time));
    EXPECT_EQ(curve.Evaluate(0.5f), BezierInterpolate(0.5f, curve.GetKey(0), curve.GetKey(1)));
}

TEST(AnimationCurve, SolveBezierParameterInvertsTheTimePolynomial)
{
    const float weights[][2] = {{1.0f / 3.0f, 2.0f / 3.0f}, {0.5f, 0.5f}, {0.1f, 0.2f}, {0.9f, 0.95f},
                                {0.0f, 1.0f},               {0.7f, 0.3f}, {0.2f, 0.6f}};
    for (const auto& w : weights)
    {
        for (int i = 0; i <= 20; ++i)
        {
            const float u = i / 20.0f;
            const float s = 1.0f - u;
            const float x = 3.0f * w[0] * u * s * s + 3.0f * w[1] * u * u * s + u * u * u;
            const float solved = SolveBezierParameter(x, w[0], w[1]);
            const float back = 3.0f * w[0] * solved * (1 - solved) * (1 - solved) +
                               3.0f * w[1] * solved * solved * (1 - solved) + solved * solved * solved;
            EXPECT_NEAR(back, x, 2e-3f) << w[0] << "," << w[1] << " u=" << u;
        }
    }
    EXPECT_FLOAT_EQ(SolveBezierParameter(0.25f, 1.0f / 3.0f, 2.0f / 3.0f), 0.25f);
    EXPECT_NEAR(SolveBezierParameter(0.5f, 0.5f, 0.5f), 0.5f, 1e-6f);

    // The lane forms agree with the scalar segment.
    const float left[4] = {0, 1, 2, 3}, outT[4] = {1, 0, -1, 2}, outW[4] = {0.5f, 0.2f, 0.3f, 0.9f};
    const float right[4] = {1, 0, 4, 3}, inT[4] = {0, 2, 1, -1}, inW[4] = {0.5f, 0.4f, 0.1f, 0.6f};
    float lanes4[4], lanes3[3];
    SolveBezierParameter4(0.4f, left, outT, outW, right, inT, inW, lanes4);
    SolveBezierParameter3(0.4f, left, outT, outW, right, inT, inW, lanes3);
    for (int i = 0; i < 4; ++i)
    {
        Keyframe k0(0, left[i]), k1(1, right[i]);
        k0.outSlope = outT[i];
        k0.outWeight = outW[i];
        k0.weightedMode = kOutWeighted;
        k1.inSlope = inT[i];
        k1.inWeight = inW[i];
        k1.weightedMode = kInWeighted;
        EXPECT_NEAR(lanes4[i], BezierInterpolate(0.4f, k0, k1), 1e-6f);
        if (i < 3)
        {
            EXPECT_EQ(lanes3[i], lanes4[i]);
        }
    }
}

TEST(AnimationCurve, SearchesAndHints)
{
    const AnimationCurve curve = MakeCurve({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}});
    EXPECT_EQ(curve.FindIndex(0.0f), -1);
    EXPECT_EQ(curve.FindIndex(7.0f), -1);
    EXPECT_EQ(curve.FindIndex(kNaN), -1);
    EXPECT_EQ(curve.FindIndex(0.5f), 0);
    EXPECT_EQ(curve.FindIndex(3.0f), 2);
    EXPECT_EQ(curve.FindIndex(6.5f), 6);

    // Every hint, including stale ones outside the key array, gives the plain search's answer.
    for (int hint = -5; hint < 20; ++hint)
    {
        for (int i = 0; i <= 70; ++i)
        {
            const float t = i * 0.1f;
            int lhs = -7, rhs = -7;
            AnimationCurve::Cache cache;
            cache.index = hint;
            curve.FindIndexForSampling(cache, t, lhs, rhs);
            const int expectedLhs = std::min(static_cast<int>(std::floor(t + 1e-4f)), 7);
            ASSERT_EQ(lhs, expectedLhs) << "hint " << hint << " t " << t;
            ASSERT_EQ(rhs, std::min(expectedLhs + 1, 7)) << "hint " << hint << " t " << t;
            if (t > 0.0f && t < 7.0f && std::fabs(t - std::round(t)) > 1e-3f)
            {
                ASSERT_EQ(curve.FindIndexWithHint(hint, t), expectedLhs) << "hint " << hint << " t " << t;
            }
        }
    }
    int lhs = -7, rhs = -7;
    AnimationCurve::Cache cache;
    cache.index = -1;
    curve.FindIndexForSampling(cache, -3.0f, lhs, rhs); // below the range: clamped to key 0, never -1
    EXPECT_EQ(lhs, 0);
    curve.FindIndexForSampling(cache, kNaN, lhs, rhs);
    EXPECT_TRUE(lhs >= 0 && lhs < 8 && rhs >= 0 && rhs < 8);
}

TEST(AnimationCurve, StaleCallerCacheNeverReadsOutOfBounds)
{
    AnimationCurve big = MakeWavyCurve(kInternalWrapModeRepeat, kInternalWrapModeRepeat);
    AnimationCurve small = MakeCurve({{0, 0}, {1, 1}}, kInternalWrapModeRepeat, kInternalWrapModeRepeat);
    AnimationCurve::Cache cache;
    big.Evaluate(1.9f, &cache);
    EXPECT_EQ(cache.index, 3);
    cache.Invalidate();
    cache.index = 3; // a hint from the bigger curve
    EXPECT_NEAR(small.Evaluate(0.5f, &cache), 0.5f, 1e-6f);
    cache.index = 1000000;
    EXPECT_NEAR(small.EvaluateClamp(0.25f, &cache), small.EvaluateWithoutCache(0.25f), 1e-6f);
    small.m_Cache.index = -1000;
    EXPECT_NEAR(small.EvaluateWithoutCache(0.75f), 0.84375f, 1e-6f);
}

TEST(AnimationCurve, DuplicateAndUnsortedTimesFromLoadedData)
{
    const int modes[] = {kInternalWrapModePingPong, kInternalWrapModeRepeat, kInternalWrapModeClamp,
                         kInternalWrapModeDefault};
    for (int mode : modes)
    {
        // All keys at one time: the wrap length is zero.
        AnimationCurve same = MakeCurve({{1, 2}, {1, 3}, {1, 4}}, mode, mode);
        for (float t : {-3.0f, 0.0f, 1.0f, 2.5f, kNaN})
        {
            const float v = same.Evaluate(t);
            const float u = same.EvaluateWithoutCache(t);
            if (!std::isnan(t))
            {
                EXPECT_TRUE(std::isfinite(v)) << mode << " " << t;
                EXPECT_TRUE(std::isfinite(u)) << mode << " " << t;
            }
        }
        // Duplicates inside the range and keys out of order: results are unspecified but stay in bounds.
        AnimationCurve mixed = MakeCurve({{0, 0}, {0.5f, 1}, {0.5f, 2}, {0.2f, 3}, {1, 4}}, mode, mode);
        for (int i = -20; i <= 40; ++i)
        {
            mixed.Evaluate(i * 0.05f);
            mixed.EvaluateClamp(i * 0.05f);
            mixed.EvaluateWithoutCache(i * 0.05f);
        }
    }
    const AnimationCurve pair = MakeCurve({{1, 2, 0, 5}, {1, 3}});
    EXPECT_EQ(HermiteInterpolate(1.0f, pair.GetKey(0), pair.GetKey(1)), 2.0f);
    EXPECT_EQ(BezierInterpolate(1.0f, pair.GetKey(0), pair.GetKey(1)), 2.0f);
    AnimationCurve::Cache cache;
    pair.FillSegmentCache(cache, 0, 1, 0.0f);
    EXPECT_TRUE(std::isfinite(cache.coeff[0]) && std::isfinite(cache.coeff[1]));
}

TEST(AnimationCurve, KeyMaintenance)
{
    AnimationCurve curve = MakeCurve({{0, 1, 2, 3}, {kNaN, 1}, {1, kInf}, {2, 5, 4, 6}});
    curve.RemoveInvalidKeys();
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 2.0f);

    curve.ScaleValues(2.0f);
    EXPECT_EQ(curve.GetKey(0).value, 2.0f);
    EXPECT_EQ(curve.GetKey(0).inSlope, 4.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 12.0f);
    curve.OffsetValues(1.0f);
    EXPECT_EQ(curve.GetKey(1).value, 11.0f);
    curve.ScaleTime(2.0f);
    EXPECT_EQ(curve.GetKey(1).time, 4.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, 6.0f);
    curve.Evaluate(1.0f);
    curve.OffsetTime(-1.0f);
    EXPECT_EQ(curve.GetKey(0).time, -1.0f);
    EXPECT_TRUE(std::isinf(curve.m_Cache.time));

    curve.RemoveKeys(1, 100); // clamped to the keys that exist
    EXPECT_EQ(curve.GetKeyCount(), 1);
    curve.RemoveKeys(0, 1);
    EXPECT_EQ(curve.GetKeyCount(), 0);
}

TEST(AnimationCurve, CopyKeepsDestinationLabelAndCaches)
{
    AnimationCurve source = MakeWavyCurve(kInternalWrapModeRepeat, kInternalWrapModePingPong);
    source.m_RotationOrder = kOrderXYZ;
    source.Evaluate(0.6f);
    AnimationCurve destination;
    destination.m_Curve.set_memory_label(kMemDefault);
    destination = source;
    EXPECT_EQ(destination.GetKeys().get_memory_label(), kMemDefault);
    EXPECT_EQ(destination.GetKeyCount(), 5);
    EXPECT_EQ(destination.m_Cache.time, source.m_Cache.time);
    EXPECT_EQ(destination.m_PostInfinity, kInternalWrapModePingPong);
    EXPECT_EQ(destination.m_RotationOrder, kOrderXYZ);
}

namespace
{
// Records field names; descends into keys and key arrays, writing back on read.
struct CurveRecorder
{
    std::vector<std::string> names;
    bool reading = false;
    bool IsReading() const { return reading; }
    template <class T>
    void Transfer(T& value, const char* name)
    {
        names.push_back(name);
        if constexpr (std::is_arithmetic_v<T>)
        {
            if (reading)
                value = static_cast<T>(1);
        }
        else if constexpr (requires { value.size(); value[0].Transfer(*this); })
        {
            for (auto& element : value)
                Transfer(element, "data");
        }
        else
        {
            value.Transfer(*this);
        }
    }
};
} // namespace

TEST(AnimationCurve, TransferVisitsSerializedFieldNames)
{
    AnimationCurve curve = MakeCurve({{0, 1}});
    CurveRecorder writer;
    curve.Transfer(writer);
    const std::vector<std::string> expected = {"m_Curve", "data",        "time",          "value",
                                               "inSlope", "outSlope",    "weightedMode",  "inWeight",
                                               "outWeight", "m_PreInfinity", "m_PostInfinity", "m_RotationOrder"};
    EXPECT_EQ(writer.names, expected);
    EXPECT_STREQ(AnimationCurve::GetTypeString(), "AnimationCurve");
    EXPECT_EQ(AnimationCurve::kSerializeVersion, 2);
    EXPECT_STREQ(Keyframe::GetTypeString(), "Keyframe");
    EXPECT_EQ(Keyframe::kSerializeVersion, 3);

    curve.Evaluate(0.5f);
    curve.m_Cache.time = 0.0f;
    CurveRecorder reader;
    reader.reading = true;
    curve.Transfer(reader);
    EXPECT_TRUE(std::isinf(curve.m_Cache.time));
    EXPECT_EQ(curve.m_PreInfinity, 1);

    Vector3AnimationCurve typed;
    typed.m_Curve.push_back(Vector3Keyframe(0, Vector3f(1, 2, 3)));
    CurveRecorder typedWriter;
    typed.Transfer(typedWriter);
    EXPECT_EQ(typedWriter.names.size(), 4u + 1u + 7u + 5u * 3u); // fields, element, key fields, vector members
}
