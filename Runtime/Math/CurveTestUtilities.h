// Builders for the curve tests: curves from short key lists.
#pragma once

#include <initializer_list>

#include "Runtime/Math/AnimationCurve.h"

struct TestKey
{
    float time;
    float value;
    float inSlope = 0.0f;
    float outSlope = 0.0f;
};

// Keys are appended as given (not through AddKey), so tests can build unsorted or duplicate-time data as a
// loaded file might hold it.
inline AnimationCurve MakeCurve(std::initializer_list<TestKey> keys, int preWrap = kInternalWrapModeClamp,
                                int postWrap = kInternalWrapModeClamp)
{
    AnimationCurve curve;
    for (const TestKey& k : keys)
    {
        Keyframe key(k.time, k.value);
        key.inSlope = k.inSlope;
        key.outSlope = k.outSlope;
        curve.m_Curve.push_back(key);
    }
    curve.m_PreInfinity = preWrap;
    curve.m_PostInfinity = postWrap;
    return curve;
}

template <class T>
AnimationCurveTpl<T> MakeTypedCurve(std::initializer_list<KeyframeTpl<T>> keys)
{
    AnimationCurveTpl<T> curve;
    for (const KeyframeTpl<T>& k : keys)
        curve.m_Curve.push_back(k);
    return curve;
}
