// Quaternion to Euler angles with polynomial arctangent and arcsine (no maths-library calls), and the choice,
// among the equivalent Euler triples of a rotation, of the one nearest a reference triple.
#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"

// Radians (x, y, z; lane w is 0). Any order outside 0..5 gives the zero vector. q is not normalised first.
Vector4f QuaternionToEulerSimd(const Quaternionf& q, int order);
// Degrees: euler replaced by the equivalent triple (whole turns, or the mirrored solution) nearest reference.
Vector4f EulerClosestToReference(const Vector4f& euler, const Vector4f& reference, int order);
// Degrees: the reference itself when it already describes q to within 0.001 degrees.
Vector4f QuaternionToEulerClosest(const Quaternionf& q, const Vector4f& reference, int order);

// The polynomial approximations, exposed for tests: atan2 within 7.6e-7 rad of the exact function.
float PolynomialAtan2(float n, float d);
float PolynomialAsin(float s);
