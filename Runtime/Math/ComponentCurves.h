// Splitting Vector3f and quaternion curves into one float curve per component, and merging a float curve back
// in as one component without changing the shape of the others.
#pragma once

#include "Runtime/Math/AnimationCurve.h"

// Fills curves[c] for every component c (3 for Vector3f, 4 for quaternions) from vectorCurve.
template <class T>
void SplitComponentCurves(const AnimationCurveTpl<T>& vectorCurve, AnimationCurve* curves);

// Makes curve the component `component` of vectorCurve; defaultValue gives the other components where
// vectorCurve has no keys yet. curve is not changed; a component outside the value is ignored.
template <class T>
void MergeComponentCurve(const AnimationCurve& curve, int component, AnimationCurveTpl<T>& vectorCurve,
                         const T& defaultValue);
