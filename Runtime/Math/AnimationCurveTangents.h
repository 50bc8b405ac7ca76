// Side slopes of a key towards its neighbours, shared by the tangent smoothing of the curve toolkit. The
// editing operations themselves are members of AnimationCurveTpl (AnimationCurve.h).
#pragma once

#include "Runtime/Math/AnimationCurve.h"

// Neighbour time differences at or below this give a side slope of 0.
inline constexpr float kSideSlopeTimeTolerance = 0.00001f;

// Component c of the slope from key i - 1 to key i (left) or from key i to key i + 1 (right).
template <class T>
float SideSlopeLeft(const dynamic_array<KeyframeTpl<T>>& keys, int i, int c);
template <class T>
float SideSlopeRight(const dynamic_array<KeyframeTpl<T>>& keys, int i, int c);
