// Cutting a time range out of a float, Vector3f or quaternion curve, and closing a cut curve into a loop with a
// key that repeats its first key.
#pragma once

#include "Runtime/Math/AnimationCurve.h"

// Fills destination with the part of source between start and end (start <= end), with end keys placed at the
// clamped cut times and every time shifted by -start. Returns true when destination then has keys and a finite
// range; false (destination untouched) for an empty or non-finite source or a cut of 0.001 seconds or less.
// Destination's wrap modes and rotation order are not touched.
template <class T>
bool ExtractSubCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end);

// Adds a key at time repeating the first key, then smooths both end keys across the loop.
template <class T>
void AddLoopKey(AnimationCurveTpl<T>& curve, float time);

// Smooths one key treating the first and the last key as the same point of a loop; bias in [-1, 1] weighs the
// incoming side against the outgoing side.
template <class T>
void SmoothTangentsLooped(AnimationCurveTpl<T>& curve, int index, float bias);

// Negates the last key's value when it lies on the other side of the double cover from its predecessor, then
// smooths it across the loop.
void EnsureLastKeyContinuity(QuaternionAnimationCurve& curve);
