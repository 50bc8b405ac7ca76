// Segment splits for shape-preserving key insertion (Hermite and weighted Bezier segments).
#include "Runtime/Math/CurveKeyInsertion.h"

#include <limits>

namespace
{
// Below this segment length the split slope is the reciprocal of the length instead of a division.
const float kMinSplitSegmentLength = 1.7453293e-7f;
const float kMaxSplitSlope = 5729578.0f;
const float kSplitRangeTolerance = 0.00001f;

template <class T>
bool IsFlatSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    typedef CurveValueTraits<T> Traits;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        if (Traits::Component(lhs.value, c) != Traits::Component(rhs.value, c) ||
            Traits::Component(lhs.outSlope, c) != 0.0f || Traits::Component(rhs.inSlope, c) != 0.0f)
            return false;
    }
    return true;
}

// The split position outside the segment (or undefined, for end keys that share one time) gives a flat copy
// of the nearer end value. Returns true when it did so.
template <class T>
bool SplitOutsideSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time, float s,
                         KeyframeTpl<T>& newKey)
{
    if (s < -kSplitRangeTolerance || std::isnan(s))
    {
        newKey = KeyframeTpl<T>(time, lhs.value);
        return true;
    }
    if (s > 1.0f + kSplitRangeTolerance)
    {
        newKey = KeyframeTpl<T>(time, rhs.value);
        return true;
    }
    return false;
}
} // namespace

template <class T>
T InterpolateSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time)
{
    return IsWeightedSegment(lhs, rhs) ? BezierInterpolate(time, lhs, rhs) : HermiteInterpolate(time, lhs, rhs);
}

template <class T>
void SplitHermiteSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time, KeyframeTpl<T>& newKey)
{
    typedef CurveValueTraits<T> Traits;
    if (IsFlatSegment(lhs, rhs))
    {
        newKey = KeyframeTpl<T>(time, lhs.value);
        return;
    }
    const float dt = rhs.time - lhs.time;
    const float s = (time - lhs.time) / dt;
    if (SplitOutsideSegment(lhs, rhs, time, s, newKey))
        return;

    T value = lhs.value;
    T slope = lhs.value;
    const float s2 = s * s;
    const float s3 = s2 * s;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float y0 = Traits::Component(lhs.value, c);
        const float y1 = Traits::Component(rhs.value, c);
        const float m0 = Traits::Component(lhs.outSlope, c) * dt;
        const float m1 = Traits::Component(rhs.inSlope, c) * dt;
        float d = kMaxSplitSlope;
        if (dt > kMinSplitSegmentLength)
            d = ((6.0f * s2 - 6.0f * s) * y0 + (3.0f * s2 - 4.0f * s + 1.0f) * m0 + (3.0f * s2 - 2.0f * s) * m1 +
                 (6.0f * s - 6.0f * s2) * y1) / dt;
        Traits::Component(slope, c) = d;
        Traits::Component(value, c) = (2.0f * s3 - 3.0f * s2 + 1.0f) * y0 + (s3 - 2.0f * s2 + s) * m0 +
                                      (s3 - s2) * m1 + (3.0f * s2 - 2.0f * s3) * y1;
    }
    ApplyStepToSlope(lhs, rhs, slope);
    ApplyStepToValue(lhs, rhs, value);
    newKey.time = time;
    newKey.value = value;
    newKey.inSlope = slope;
    newKey.outSlope = slope;
}

template <class T>
void SplitWeightedSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time, KeyframeTpl<T>& newKey,
                          KeyframeTpl<T>& newLhs, KeyframeTpl<T>& newRhs)
{
    typedef CurveValueTraits<T> Traits;
    newLhs = lhs;
    newRhs = rhs;
    if (IsFlatSegment(lhs, rhs))
    {
        newKey = lhs;
        newKey.time = time;
        return;
    }
    const float dt = rhs.time - lhs.time;
    const float s = (time - lhs.time) / dt;
    if (SplitOutsideSegment(lhs, rhs, time, s, newKey))
        return;
    // Exactly at an end the rescaled weights would divide by zero; the new key is then that end key.
    if (s == 0.0f || s == 1.0f)
    {
        newKey = s == 0.0f ? lhs : rhs;
        newKey.time = time;
        return;
    }

    const bool useOut = (lhs.weightedMode & kOutWeighted) != 0;
    const bool useIn = (rhs.weightedMode & kInWeighted) != 0;
    T value = lhs.value;
    T slope = lhs.value;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float w0 = useOut ? Traits::Component(lhs.outWeight, c) : kDefaultTangentWeight;
        const float w1 = useIn ? Traits::Component(rhs.inWeight, c) : kDefaultTangentWeight;
        const float y0 = Traits::Component(lhs.value, c);
        const float y1 = Traits::Component(rhs.value, c);
        const float m0dt = Traits::Component(lhs.outSlope, c) * dt;
        const float m1dt = Traits::Component(rhs.inSlope, c) * dt;
        if (m0dt > FLT_MAX || m1dt > FLT_MAX)
        {
            Traits::Component(value, c) = y0;
            Traits::Component(newKey.inWeight, c) = 0.0f;
            Traits::Component(newKey.outWeight, c) = 0.0f;
            Traits::Component(slope, c) = std::numeric_limits<float>::infinity();
            Traits::Component(newLhs.outWeight, c) = 0.0f;
            Traits::Component(newRhs.inWeight, c) = 0.0f;
            continue;
        }
        const float p0 = y0;
        const float p1 = y0 + m0dt * w0;
        const float p2 = y1 - m1dt * w1;
        const float p3 = y1;
        const float u = SolveBezierParameter(s, w0, 1.0f - w1);
        const float b = 1.0f - u;
        const float q01 = b * p0 + u * p1;
        const float q12 = b * p1 + u * p2;
        const float q23 = b * p2 + u * p3;
        const float r0 = b * q01 + u * q12;
        const float r1 = b * q12 + u * q23;
        Traits::Component(value, c) = b * r0 + u * r1;

        const float x01 = u * w0;
        const float x12 = b * w0 + u * (1.0f - w1);
        const float x23 = b * (1.0f - w1) + u;
        const float y0t = b * x01 + u * x12;
        const float y1t = b * x12 + u * x23;
        Traits::Component(newKey.inWeight, c) = (s - y0t) / s;
        Traits::Component(newKey.outWeight, c) = (y1t - s) / (1.0f - s);
        // Handles that meet in time (a vertical tangent) would divide by zero: the slope is taken as flat.
        const float handleTime = y1t - y0t;
        Traits::Component(slope, c) = handleTime != 0.0f ? (r1 - r0) / handleTime : 0.0f;
        Traits::Component(newLhs.outWeight, c) = x01 / s;
        Traits::Component(newRhs.inWeight, c) = (1.0f - x23) / (1.0f - s);
    }
    newKey.time = time;
    newKey.weightedMode = kBothWeighted;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float k = Traits::Component(slope, c) / dt;
        Traits::Component(newKey.inSlope, c) = k;
        Traits::Component(newKey.outSlope, c) = k;
    }
    newLhs.weightedMode |= kOutWeighted;
    newRhs.weightedMode |= kInWeighted;
    ApplyStepToValue(lhs, rhs, value);
    newKey.value = value;
}

template <class T>
int InsertKeyPreservingShape(AnimationCurveTpl<T>& curve, float time, typename AnimationCurveTpl<T>::Cache* cache)
{
    typedef KeyframeTpl<T> Key;
    typename AnimationCurveTpl<T>::Cache scratch;
    typename AnimationCurveTpl<T>::Cache& c = cache != nullptr ? *cache : scratch;
    const int n = curve.GetKeyCount();
    if (n == 0)
        return -1; // no value to hold
    if (n < 2)
    {
        const int r = curve.AddKey(Key(time, curve.GetKey(0).value));
        c.Invalidate();
        return r;
    }
    const int i = curve.FindIndexWithHint(c.index, time);
    c.index = i;
    c.time = curve.GetKey(i).time;
    if (std::fabs(time - curve.GetKey(i).time) <= kInsertKeyTimeTolerance ||
        std::fabs(time - curve.GetKey(i + 1).time) <= kInsertKeyTimeTolerance)
        return -1;

    Key newKey;
    const Key k0 = curve.GetKey(i);
    const Key k1 = curve.GetKey(i + 1);
    if (IsWeightedSegment(k0, k1))
        SplitWeightedSegment(k0, k1, time, newKey, curve.GetKey(i), curve.GetKey(i + 1));
    else
        SplitHermiteSegment(k0, k1, time, newKey);
    const int r = curve.AddKey(newKey);
    c.Invalidate();
    return r;
}

#define TOLVO_INSTANTIATE_KEY_INSERTION(T)                                                                         \
    template T InterpolateSegment<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);                         \
    template void SplitHermiteSegment<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float, KeyframeTpl<T>&);    \
    template void SplitWeightedSegment<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float, KeyframeTpl<T>&,    \
                                          KeyframeTpl<T>&, KeyframeTpl<T>&);                                       \
    template int InsertKeyPreservingShape<T>(AnimationCurveTpl<T>&, float, AnimationCurveTpl<T>::Cache*);

TOLVO_INSTANTIATE_KEY_INSERTION(float)
TOLVO_INSTANTIATE_KEY_INSERTION(Vector3f)
TOLVO_INSTANTIATE_KEY_INSERTION(Quaternionf)
