// Shape-preserving key insertion: splitting one segment of a float, Vector3f or quaternion curve at a time so
// that the curve produces the same values before and after the new key.
#pragma once

#include "Runtime/Math/AnimationCurve.h"

// A time this close to a key of the segment it falls in is taken as that key: nothing is inserted.
inline constexpr float kInsertKeyTimeTolerance = 0.000002f;

// The segment's value at time: the weighted (Bezier) form for a weighted segment, else the Hermite form.
template <class T>
T InterpolateSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time);

// Writes time, value and both slopes of newKey for a split of a Hermite segment at time; the caller passes
// newKey as a default key.
template <class T>
void SplitHermiteSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time, KeyframeTpl<T>& newKey);

// De Casteljau split of a weighted segment: newKey at time, and copies of the end keys with their facing
// weights rescaled to the shorter segments.
template <class T>
void SplitWeightedSegment(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time, KeyframeTpl<T>& newKey,
                          KeyframeTpl<T>& newLhs, KeyframeTpl<T>& newRhs);

// Inserts a key at time without changing the curve's shape; returns its index or -1 when none was inserted.
// The cache serves only as the search hint and is left invalid; null uses a scratch cache.
template <class T>
int InsertKeyPreservingShape(AnimationCurveTpl<T>& curve, float time,
                             typename AnimationCurveTpl<T>::Cache* cache = nullptr);
