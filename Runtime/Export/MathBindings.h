// The small algorithms of the math value types' internal calls (TolvoEngine.Mathf, Quaternion, Matrix4x4,
// Vector3, Bounds); everything else forwards to the math library.
#pragma once

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

extern const char* const kLookRotationViewingVectorZeroMessage; // "Look rotation viewing vector is zero"

int32_t MathfClosestPowerOfTwo(int32_t value);
bool MathfIsPowerOfTwo(int32_t value);
int32_t MathfNextPowerOfTwo(int32_t value);

float Clamp01(float t);
// a + t (b - a), or towards -b when a and b lie more than 90 degrees apart; normalised.
Quaternionf QuaternionLerpUnclamped(const Quaternionf& a, const Quaternionf& b, float t);
// Normalised first (the identity below a length of 1e-5); radians, the scripting order.
Vector3f QuaternionToEulerRad(const Quaternionf& q);
void QuaternionToAxisAngleRad(const Quaternionf& q, Vector3f& axis, float& angle);
Quaternionf QuaternionAngleAxis(float degrees, const Vector3f& axis);
// The look rotation; a forward it cannot use rotates Z onto forward; a zero forward is reported (identity).
Quaternionf QuaternionLookRotation(const Vector3f& forward, const Vector3f& upwards);

Matrix4x4f MatrixTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
// The inverse; the zero matrix for a singular one.
Matrix4x4f MatrixInverse(const Matrix4x4f& m);
Matrix4x4f MatrixTranspose(const Matrix4x4f& m);
Matrix4x4f MatrixOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
Matrix4x4f MatrixPerspective(float fov, float aspect, float zNear, float zFar);
Matrix4x4f MatrixFrustum(float left, float right, float bottom, float top, float zNear, float zFar);

// The point of the box nearest to point (the point itself inside).
Vector3f MathBoundsClosestPoint(const AABB& bounds, const Vector3f& point);
