// The math library's shared constants: one definition each, included by every reader. The quaternion and
// matrix sign masks, the unit, zero and infinity vectors, the identity matrix, the per-renderer block of seven
// vectors, and the correction factor of the processor's reciprocal-square-root estimate. The nine
// spherical-harmonics evaluation constants are kSHConvolution (SphericalHarmonicsL2.h).
#pragma once

#include <limits>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

// Twelve sign masks forming six pairs: pair k is rows 2k and 2k + 1. Euler-to-quaternion conversion picks the
// pair by rotation order (0 to 5) and multiplies its half-angle sine and cosine products by the two masks.
alignas(16) inline constexpr float kSignVectors[12][4] = {
    {1, 1, 1, 1},  {-1, 1, -1, 1}, // pair 0
    {1, 1, 1, 1},  {1, 1, -1, -1}, // pair 1
    {1, -1, 1, 1}, {-1, 1, 1, 1},  // pair 2
    {1, 1, 1, 1},  {-1, 1, 1, -1}, // pair 3
    {1, -1, 1, 1}, {1, 1, -1, 1},  // pair 4
    {1, -1, 1, 1}, {1, 1, 1, -1},  // pair 5
};
inline constexpr int kSignVectorPairCount = 6;
// The first mask of pair k (0..5); the second follows it.
inline const float (*GetSignVectorPair(int pair))[4]
{
    return &kSignVectors[2 * pair];
}

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The zero two-float vector is Vector2f::zero; the zero, one and axis three-float vectors are Vector3f's own.
inline constexpr Vector2f kVector2fYAxis(0, 1);
inline constexpr Vector2f kVector2fXAxis(1, 0);
inline constexpr Vector2f kVector2fOne(1, 1);
inline constexpr Vector2f kVector2fInfinity(kInfinity, kInfinity);

inline constexpr Vector3f kVector3fInfinity(kInfinity, kInfinity, kInfinity);

inline constexpr Vector4f kVector4fOne(1, 1, 1, 1);
inline constexpr Vector4f kVector4fZero(0, 0, 0, 0);
inline constexpr Vector4f kVector4fInfinity(kInfinity, kInfinity, kInfinity, kInfinity);

// Six zero vectors then (0, 0, 0, 1): copied whole (28 floats) into the per-renderer records of the render
// loop and of GPU instancing.
inline constexpr Vector4f kPerRendererDefaultBlock[7] = {kVector4fZero, kVector4fZero, kVector4fZero, kVector4fZero,
                                                         kVector4fZero, kVector4fZero, Vector4f(0, 0, 0, 1)};

extern const Matrix4x4f kIdentityMatrix4x4f;

// Four lanes of 1 / (the processor's reciprocal-square-root estimate of 1.0), measured on the running
// processor at start-up: multiplying an estimate by it makes the estimate exact at 1.0.
const float* GetRsqrtCorrectionFactor();
// The measurement itself.
void ComputeRsqrtCorrectionFactor(float out[4]);
