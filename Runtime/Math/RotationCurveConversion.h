// Rotation curve continuity (keeping quaternion keys on one side of the double cover) and conversion between a
// quaternion curve and three Euler-angle curves in degrees. The continuity members of QuaternionAnimationCurve
// are defined beside these functions.
#pragma once

#include "Runtime/Math/AnimationCurve.h"

// Continuity for a rotation held as four float curves of equal key count; missing or mismatched curves are
// ignored.
void EnsureComponentCurvesContinuity(AnimationCurve* x, AnimationCurve* y, AnimationCurve* z, AnimationCurve* w);

// Fills three Euler curves (degrees) from a rotation curve, carrying tangents by their handles.
void QuaternionCurveToEulerCurves(const QuaternionAnimationCurve& rotation, AnimationCurve& x, AnimationCurve& y,
                                  AnimationCurve& z);

// Fills a rotation curve from three Euler curves (degrees) in x's rotation order.
void EulerCurvesToQuaternionCurve(const AnimationCurve& x, const AnimationCurve& y, const AnimationCurve& z,
                                  QuaternionAnimationCurve& rotation);

// The rotation the three Euler curves give at time.
Quaternionf EvaluateEulerCurvesAsQuaternion(const AnimationCurve& x, const AnimationCurve& y, const AnimationCurve& z,
                                            float time);
