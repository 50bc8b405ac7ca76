// Sub-curve extraction and loop keys.
#include "Runtime/Math/SubCurveExtraction.h"

#include <algorithm>

#include "Runtime/Math/CurveKeyInsertion.h"

namespace
{
// Cut ends closer than this to a key keep the key unchanged; shorter cuts are refused.
const float kCutTolerance = 0.001f;
const float kLoopSlopeTimeTolerance = 0.00001f;


// Index of the key nearest to time; a tie goes to the earlier key.
template <class T>
int NearestKey(const AnimationCurveTpl<T>& curve, float time)
{
    const auto& keys = curve.GetKeys();
    const int n = curve.GetKeyCount();
    const auto* it = std::lower_bound(keys.begin(), keys.end(), time,
                                      [](const KeyframeTpl<T>& k, float t) { return k.time < t; });
    if (it == keys.end())
        return n - 1;
    const int j = static_cast<int>(it - keys.begin());
    const int p = std::max(j - 1, 0);
    return std::fabs(keys[p].time - time) > std::fabs(keys[j].time - time) ? j : p;
}

template <class T>
float SlopeOrZero(float dv, float dt)
{
    return std::fabs(dt) > kLoopSlopeTimeTolerance ? dv / dt : 0.0f;
}
} // namespace

template <class T>
bool ExtractSubCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end)
{
    typedef KeyframeTpl<T> Key;
    if (&source == &destination)
    {
        const AnimationCurveTpl<T> copy(source);
        return ExtractSubCurve(copy, destination, start, end);
    }
    if (!HasFiniteRange(source))
        return false;
    const auto& keys = source.GetKeys();
    const int n = source.GetKeyCount();
    const float first = keys[0].time;
    const float last = keys[n - 1].time;
    const float s = start < first ? first : std::min(last, start);
    const float e = end < first ? first : std::min(last, end);
    if (!(std::fabs(s - e) > kCutTolerance))
        return false;

    int i = NearestKey(source, s);
    int k = NearestKey(source, e);
    const float ds = std::fabs(s - keys[i].time);
    const float de = std::fabs(e - keys[k].time);
    if (i > 0 && keys[i].time - s > kCutTolerance)
        --i;
    if (k < n - 1 && e - keys[k].time > kCutTolerance)
        ++k;
    // Keys out of order (loaded data) could put the end before the start; nothing sensible can be cut then.
    if (k < i)
        return false;

    auto& out = destination.m_Curve;
    out.reserve(static_cast<uint32_t>(std::max(k - i, 0) + 3));
    out.assign(keys.begin() + i, keys.begin() + k + 1);
    destination.RemoveInvalidKeys();
    destination.InvalidateCache();

    // Both cuts need a segment to split; invalid keys removed above may have left fewer than two keys.
    if (ds > kCutTolerance && out.size() >= 2)
    {
        Key newKey, newLhs, newRhs;
        const Key d0 = out[0];
        const Key d1 = out[1];
        if (IsWeightedSegment(d0, d1))
        {
            SplitWeightedSegment(d0, d1, s, newKey, newLhs, newRhs);
            out[0] = newKey;
            out[1] = newRhs;
        }
        else
        {
            SplitHermiteSegment(d0, d1, s, newKey);
            out[0] = newKey;
        }
    }
    if (de > kCutTolerance && out.size() >= 2)
    {
        Key newKey, newLhs, newRhs;
        const uint32_t m = out.size();
        const Key dm = out[m - 2];
        const Key dl = out[m - 1];
        if (IsWeightedSegment(dm, dl))
        {
            SplitWeightedSegment(dm, dl, e, newKey, newLhs, newRhs);
            out[m - 2] = newLhs;
            out[m - 1] = newKey;
        }
        else
        {
            SplitHermiteSegment(dm, dl, e, newKey);
            out[m - 1] = newKey;
        }
    }
    for (Key& key : out)
        key.time -= start;
    destination.InvalidateCache();
    return HasFiniteRange(destination);
}

template <class T>
void AddLoopKey(AnimationCurveTpl<T>& curve, float time)
{
    if (!HasFiniteRange(curve))
        return;
    KeyframeTpl<T> key(time, curve.GetKey(0).value);
    key.inSlope = key.outSlope = curve.GetKey(0).outSlope;
    curve.AddKey(key);
    SmoothTangentsLooped(curve, 0, 0.0f);
    SmoothTangentsLooped(curve, curve.GetKeyCount() - 1, 0.0f);
}

// Across the loop, key 0's previous neighbour is key n - 2 one loop earlier and key n - 1's next neighbour is
// key 1 one loop later, so those time differences are measured at the other end of the curve: time[n-1] -
// time[n-2] and time[1] - time[0]. Both end keys then get the same slope when the last repeats the first.
template <class T>
void SmoothTangentsLooped(AnimationCurveTpl<T>& curve, int index, float bias)
{
    typedef CurveValueTraits<T> Traits;
    const int n = curve.GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    const auto& keys = curve.GetKeys();
    const int p = index == 0 ? n - 2 : index - 1;
    const int q = index == n - 1 ? 1 : index + 1;
    const float dL = index == 0 ? keys[n - 1].time - keys[n - 2].time : keys[index].time - keys[p].time;
    const float dR = index == n - 1 ? keys[1].time - keys[0].time : keys[q].time - keys[index].time;
    KeyframeTpl<T>& key = curve.GetKey(index);
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float v = Traits::Component(keys[index].value, c);
        const float left = SlopeOrZero<T>(v - Traits::Component(keys[p].value, c), dL);
        const float right = SlopeOrZero<T>(Traits::Component(keys[q].value, c) - v, dR);
        const float slope = (1.0f + bias) * 0.5f * left + (1.0f - bias) * 0.5f * right;
        Traits::Component(key.inSlope, c) = slope;
        Traits::Component(key.outSlope, c) = slope;
    }
    curve.InvalidateCache();
}

void EnsureLastKeyContinuity(QuaternionAnimationCurve& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    QuaternionKeyframe& lastKey = curve.GetKey(n - 1);
    if (Dot(curve.GetKey(n - 2).value, lastKey.value) < 0.0f)
        lastKey.value = -lastKey.value;
    SmoothTangentsLooped(curve, n - 1, 0.0f);
}

#define TOLVO_INSTANTIATE_SUB_CURVE(T)                                                                             \
    template bool ExtractSubCurve<T>(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);            \
    template void AddLoopKey<T>(AnimationCurveTpl<T>&, float);                                                      \
    template void SmoothTangentsLooped<T>(AnimationCurveTpl<T>&, int, float);

TOLVO_INSTANTIATE_SUB_CURVE(float)
TOLVO_INSTANTIATE_SUB_CURVE(Vector3f)
TOLVO_INSTANTIATE_SUB_CURVE(Quaternionf)
