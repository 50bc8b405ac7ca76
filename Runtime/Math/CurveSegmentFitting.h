// Segment fitting: the cubic Hermite basis in double precision and the tangent solve that makes a segment pass
// through two given samples, for float, Vector3f and quaternion keys.
#pragma once

#include "Runtime/Math/AnimationCurve.h"

// h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h11 = s^3 - s^2, h01 = -2s^3 + 3s^2.
void HermiteBasis(double s, double& h00, double& h10, double& h11, double& h01);

// Sets lhs.outSlope and rhs.inSlope so that the Hermite segment takes valueA at normalised position a and valueB
// at b (0 < a, b < 1, a != b). Keys at one time, or positions where the system is singular, give flat slopes.
template <class T>
void FitSegmentTangents(KeyframeTpl<T>& lhs, KeyframeTpl<T>& rhs, float a, float b, const T& valueA, const T& valueB);
