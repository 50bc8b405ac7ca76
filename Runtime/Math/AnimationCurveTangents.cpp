// Automatic tangents and key editing of the animation curves: smoothing (free and clamped), smooth key
// insertion, moving and replacing keys, and linear segments.
#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>

#include "Runtime/Math/AnimationCurveTangents.h"

namespace
{
// Two keys closer than this in time collide when a key is moved.
const float kMoveKeyTolerance = 0.00001f;

// Slope between two keys with no tolerance; keys at one time (duplicates from loaded data) give 0, not a
// division by zero.
template <class T>
float ChordSlope(const KeyframeTpl<T>& a, const KeyframeTpl<T>& b, int c)
{
    typedef CurveValueTraits<T> Traits;
    const float dt = b.time - a.time;
    if (dt == 0.0f)
        return 0.0f;
    return (Traits::Component(b.value, c) - Traits::Component(a.value, c)) / dt;
}
} // namespace

template <class T>
float SideSlopeLeft(const dynamic_array<KeyframeTpl<T>>& keys, int i, int c)
{
    typedef CurveValueTraits<T> Traits;
    const float dt = keys[i].time - keys[i - 1].time;
    if (!(std::fabs(dt) > kSideSlopeTimeTolerance))
        return 0.0f;
    return (Traits::Component(keys[i].value, c) - Traits::Component(keys[i - 1].value, c)) / dt;
}

template <class T>
float SideSlopeRight(const dynamic_array<KeyframeTpl<T>>& keys, int i, int c)
{
    typedef CurveValueTraits<T> Traits;
    const float dt = keys[i + 1].time - keys[i].time;
    if (!(std::fabs(dt) > kSideSlopeTimeTolerance))
        return 0.0f;
    return (Traits::Component(keys[i + 1].value, c) - Traits::Component(keys[i].value, c)) / dt;
}

template <class T>
void AnimationCurveTpl<T>::SmoothTangents(int index, float bias)
{
    typedef CurveValueTraits<T> Traits;
    const int n = GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    Keyframe& key = m_Curve[index];
    const T weight = Traits::Splat(kDefaultTangentWeight);
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        float slope;
        if (index == 0)
            slope = ChordSlope(m_Curve[0], m_Curve[1], c);
        else if (index == n - 1)
            slope = ChordSlope(m_Curve[index - 1], m_Curve[index], c);
        else
            slope = (1.0f + bias) * 0.5f * SideSlopeLeft(m_Curve, index, c) +
                    (1.0f - bias) * 0.5f * SideSlopeRight(m_Curve, index, c);
        Traits::Component(key.inSlope, c) = slope;
        Traits::Component(key.outSlope, c) = slope;
    }
    // The weight facing away from the curve at an end key is left alone.
    if (index != n - 1)
        key.outWeight = weight;
    if (index != 0)
        key.inWeight = weight;
    InvalidateCache();
}

template <class T>
int AnimationCurveTpl<T>::AddSmoothKey(float time, const T& value)
{
    const int i = AddKey(Keyframe(time, value));
    if (i == -1)
        return -1;
    if (i > 0)
        SmoothTangents(i - 1, 0.0f);
    SmoothTangents(i, 0.0f);
    if (i + 1 < GetKeyCount())
        SmoothTangents(i + 1, 0.0f);
    return i;
}

template <class T>
int AnimationCurveTpl<T>::MoveKey(int index, const Keyframe& key)
{
    if (index < 0 || index >= GetKeyCount())
        return -1;
    const float oldTime = m_Curve[index].time;
    Keyframe moved = key;
    RemoveKeys(index, index + 1);

    const int n = GetKeyCount();
    auto collides = [&](int k) { return k >= 0 && k < n && std::fabs(moved.time - m_Curve[k].time) < kMoveKeyTolerance; };
    const int j = FindIndex(moved.time);
    bool collision;
    if (j >= 0)
        collision = (j > 0 && collides(j - 1)) || collides(j) || collides(j + 1) || collides(n - 1);
    else
        collision = collides(0) || collides(n - 1);
    if (collision)
        moved.time = oldTime;
    return AddKey(moved);
}

template <class T>
int AnimationCurveTpl<T>::ReplaceKey(int index, const Keyframe& key)
{
    const int n = GetKeyCount();
    if (index < 0 || index >= n)
        return -1;
    if ((index == 0 || key.time > m_Curve[index - 1].time) && (index == n - 1 || key.time < m_Curve[index + 1].time))
    {
        m_Curve[index] = key;
        InvalidateCache();
        return index;
    }
    RemoveKeys(index, index + 1);
    return AddKey(key);
}

template <class T>
void AnimationCurveTpl<T>::SmoothTangentsClamped(int index, float bias)
{
    typedef CurveValueTraits<T> Traits;
    const int n = GetKeyCount();
    if (n < 2 || index < 0 || index >= n)
        return;
    Keyframe& key = m_Curve[index];
    const T weight = Traits::Splat(kDefaultTangentWeight);
    if (index == 0 || index == n - 1)
    {
        key.inSlope = key.outSlope = Traits::Splat(0.0f);
        key.inWeight = key.outWeight = weight;
        InvalidateCache();
        return;
    }
    const float chordTime = m_Curve[index + 1].time - m_Curve[index - 1].time;
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float dL = Traits::Component(key.value, c) - Traits::Component(m_Curve[index - 1].value, c);
        const float dR = Traits::Component(m_Curve[index + 1].value, c) - Traits::Component(key.value, c);
        const float d = dL + dR;
        const float f = std::fabs(chordTime) > kSideSlopeTimeTolerance ? d / chordTime : 0.0f;
        const float left = SideSlopeLeft(m_Curve, index, c);
        const float right = SideSlopeRight(m_Curve, index, c);
        float slope = 0.0f;
        if ((left > 0.0f && right > 0.0f) || (left < 0.0f && right < 0.0f))
        {
            const float h = (1.0f + bias) * 0.5f * d;
            const float e = (1.0f - bias) * 0.5f * d;
            const bool eVanishes = std::fabs(e) <= kSideSlopeTimeTolerance;
            if (std::fabs(dL) >= std::fabs(h))
                slope = f * (1.0f - (eVanishes ? 0.0f : (dL - h) / e));
            else if (std::fabs(e) <= std::fabs(dL))
                slope = f;
            else
                slope = eVanishes ? 0.0f : f * dL / e;
        }
        Traits::Component(key.inSlope, c) = slope;
        Traits::Component(key.outSlope, c) = slope;
    }
    key.inWeight = key.outWeight = weight;
    InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::RecalculateSmoothTangents()
{
    const int n = GetKeyCount();
    if (n < 2)
        return;
    for (int i = 0; i < n; ++i)
        SmoothTangents(i, 0.0f);
}

template <class T>
void AnimationCurveTpl<T>::SetSegmentLinear(int index)
{
    typedef CurveValueTraits<T> Traits;
    const int n = GetKeyCount();
    if (n < 2 || index < 0 || index > n - 2)
        return;
    Keyframe& k0 = m_Curve[index];
    Keyframe& k1 = m_Curve[index + 1];
    for (int c = 0; c < Traits::kComponents; ++c)
    {
        const float slope = ChordSlope(k0, k1, c);
        Traits::Component(k0.outSlope, c) = slope;
        Traits::Component(k1.inSlope, c) = slope;
    }
}

template <class T>
void AnimationCurveTpl<T>::SetAllSegmentsLinear()
{
    for (int i = 0; i + 1 < GetKeyCount(); ++i)
        SetSegmentLinear(i);
}

#define TOLVO_INSTANTIATE_CURVE_TANGENTS(T)                                                                        \
    template float SideSlopeLeft<T>(const dynamic_array<KeyframeTpl<T>>&, int, int);                               \
    template float SideSlopeRight<T>(const dynamic_array<KeyframeTpl<T>>&, int, int);                              \
    template void AnimationCurveTpl<T>::SmoothTangents(int, float);                                                 \
    template int AnimationCurveTpl<T>::AddSmoothKey(float, const T&);                                               \
    template int AnimationCurveTpl<T>::MoveKey(int, const KeyframeTpl<T>&);                                         \
    template int AnimationCurveTpl<T>::ReplaceKey(int, const KeyframeTpl<T>&);                                      \
    template void AnimationCurveTpl<T>::SmoothTangentsClamped(int, float);                                          \
    template void AnimationCurveTpl<T>::RecalculateSmoothTangents();                                                \
    template void AnimationCurveTpl<T>::SetSegmentLinear(int);                                                      \
    template void AnimationCurveTpl<T>::SetAllSegmentsLinear();

TOLVO_INSTANTIATE_CURVE_TANGENTS(float)
TOLVO_INSTANTIATE_CURVE_TANGENTS(Vector3f)
TOLVO_INSTANTIATE_CURVE_TANGENTS(Quaternionf)
