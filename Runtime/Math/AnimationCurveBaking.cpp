// Weighted-segment detection and baking: every weighted segment of a curve becomes straight lines through
// samples taken at a fixed rate, so that the result evaluates through the cached cubic form only.
#include "Runtime/Math/AnimationCurve.h"

namespace
{
// Sample indices beyond this are not taken (a rate so large that the index no longer fits an int32 would
// otherwise ask for billions of keys or an undefined float-to-integer conversion).
const float kMaxSampleIndex = 2147483520.0f; // largest float below 2^31

template <class T>
KeyframeTpl<T> BakedKey(float time, const T& value)
{
    return KeyframeTpl<T>(time, value);
}

// Makes the sub-segment that ends at the last key of keys a straight line.
template <class T>
void MakeLastSubSegmentLinear(dynamic_array<KeyframeTpl<T>>& keys)
{
    typedef CurveValueTraits<T> Traits;
    const uint32_t n = keys.size();
    KeyframeTpl<T>& a = keys[n - 2];
    KeyframeTpl<T>& b = keys[n - 1];
    const float dt = a.time - b.time;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float slope = dt != 0.0f ? (Traits::Component(a.value, c) - Traits::Component(b.value, c)) / dt : 0.0f;
        Traits::Component(a.outSlope, c) = slope;
        Traits::Component(b.inSlope, c) = slope;
    }
}
} // namespace

template <class T>
bool AnimationCurveTpl<T>::HasWeightedKeys() const
{
    if (m_Curve.size() < 2)
        return false;
    for (const Keyframe& k : m_Curve)
    {
        if (k.weightedMode != kNotWeighted)
            return true;
    }
    return false;
}

template <class T>
bool AnimationCurveTpl<T>::BakeWeightedSegments(AnimationCurveTpl& destination, float sampleRate) const
{
    const int n = GetKeyCount();
    if (n < 2)
        return false;
    KeyframeContainer& out = destination.m_Curve;
    const bool rateUsable = std::isfinite(sampleRate) && sampleRate > 0.0f;
    bool found = false;
    for (int i = 0; i + 1 < n; ++i)
    {
        const Keyframe& k0 = m_Curve[i];
        const Keyframe& k1 = m_Curve[i + 1];
        if (!IsWeightedSegment(k0, k1))
        {
            if (found)
                out.push_back(k1);
            continue;
        }
        if (!found)
        {
            for (int j = 0; j < i; ++j)
                out.push_back(m_Curve[j]);
            out.push_back(BakedKey(k0.time, k0.value));
        }
        else
        {
            // The left key is already in the destination (baked, or copied whole after an unweighted segment):
            // its outgoing side becomes the first straight piece of this segment.
            Keyframe& joint = out.back();
            joint.weightedMode &= ~kOutWeighted;
            joint.outWeight = CurveValueTraits<T>::Splat(kDefaultTangentWeight);
        }

        if (rateUsable)
        {
            const float firstSample = std::floor(sampleRate * k0.time + 0.5f) + 1.0f;
            const float lastSample = std::floor(sampleRate * k1.time + 0.5f);
            if (std::fabs(firstSample) <= kMaxSampleIndex && std::fabs(lastSample) <= kMaxSampleIndex)
            {
                for (int64_t j = static_cast<int64_t>(firstSample); j < static_cast<int64_t>(lastSample); ++j)
                {
                    const float time = static_cast<float>(j) / sampleRate;
                    // Rounding must never produce a key at or beyond either end of the segment.
                    if (!(time > out.back().time && time < k1.time))
                        continue;
                    out.push_back(BakedKey(time, Evaluate(time)));
                    MakeLastSubSegmentLinear(out);
                }
            }
        }
        out.push_back(BakedKey(k1.time, k1.value));
        MakeLastSubSegmentLinear(out);
        found = true;
    }
    if (found)
        destination.InvalidateCache();
    return found;
}

#define TOLVO_INSTANTIATE_CURVE_BAKING(T)                                                                          \
    template bool AnimationCurveTpl<T>::HasWeightedKeys() const;                                                    \
    template bool AnimationCurveTpl<T>::BakeWeightedSegments(AnimationCurveTpl<T>&, float) const;

TOLVO_INSTANTIATE_CURVE_BAKING(float)
TOLVO_INSTANTIATE_CURVE_BAKING(Vector3f)
TOLVO_INSTANTIATE_CURVE_BAKING(Quaternionf)
