// Small Vector3f and Matrix4x4f routines: orthonormal frames, robust normalisation, moving and rotating towards
// a target, vector slerp, a four-value tolerance test and 4x4 products one by one or in arrays.
#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

// Lengths at or below this are treated as degenerate (float bits 0x3727C5AC).
inline constexpr float kVectorEpsilon = 0.00001f;

Vector3f OrthoNormalVector(const Vector3f& n);
void OrthoNormalize2(Vector3f& normal, Vector3f& tangent);
void OrthoNormalize3(Vector3f& normal, Vector3f& tangent, Vector3f& binormal);
void OrthoNormalizeFast(Vector3f& u, Vector3f& v, Vector3f& w);
Vector3f NormalizeRobust(const Vector3f& v, float& reciprocalLength, float epsilon);
Vector3f NormalizeRobustSimple(const Vector3f& v);
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistanceDelta);
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta);
Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t);
bool CompareApproximately4(float a0, float a1, float a2, float a3, float b0, float b1, float b2, float b3, float epsilon);

void TransposeMatrix4x4(const Matrix4x4f& m, Matrix4x4f& out);
void MultiplyMatrix4x4Scalar(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    int count);
