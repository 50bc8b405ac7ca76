// World-space computations over a `TransformHierarchy`: every world value is computed on demand by walking a
// slot's parent chain (up for forward transforms, root-down for inverse ones). Nothing here marks or queues,
// except the two rotation writers at the end, which mark the slot's change bits.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Transform/TransformHierarchy.h"

// Per component: the reciprocal from a hardware estimate refined by two Newton-Raphson steps; the raw estimate
// when the refined value is NaN; 0 where |s| < 1e-9, so a zero scale flattens instead of producing infinities.
Vector3f InverseScaleGuarded(const float scale[4]);
// (x sy sz, y sx sz, z sx sy, w) with s = -1 where the scale's sign bit is set: keeps the world rotation proper.
Quaternionf MirrorRotationByScale(const float scale[4], const Quaternionf& q);
// q / |q| when its squared length is above 1e-30, else the identity (NaN included).
Quaternionf NormalizeRotationSafe(const Quaternionf& q);
// Polynomial sine and cosine after range reduction (no library calls); single-precision accuracy.
void PolynomialSinCos(float x, float& s, float& c);
// Degrees to a rotation in the given order (first axis of the name applied first), normalised.
Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees, int order);

Vector3f CalculateWorldPosition(const TransformHierarchy& h, int32_t slot);
Quaternionf CalculateWorldRotation(const TransformHierarchy& h, int32_t slot);
void CalculateWorldPositionAndRotation(const TransformHierarchy& h, int32_t slot, Vector3f& position,
                                       Quaternionf& rotation);
// The last row is not forced here; the Transform accessors overwrite it with (0, 0, 0, 1).
Matrix4x4f CalculateLocalToWorldMatrix(const TransformHierarchy& h, int32_t slot);
Matrix4x4f CalculateWorldToLocalMatrix(const TransformHierarchy& h, int32_t slot);
Matrix3x3 CalculateWorldRotationScaleMatrix(const TransformHierarchy& h, int32_t slot);
Matrix3x3 CalculateInverseWorldRotationScaleMatrix(const TransformHierarchy& h, int32_t slot);
Matrix3x3 CalculateWorldScaleMatrix(const TransformHierarchy& h, int32_t slot, const Quaternionf& worldRotation);
Vector3f CalculateLossyScale(const TransformHierarchy& h, int32_t slot, const Quaternionf& worldRotation);

Vector3f CalculateTransformPoint(const TransformHierarchy& h, int32_t slot, const Vector3f& point);
Vector3f CalculateTransformVector(const TransformHierarchy& h, int32_t slot, const Vector3f& vector);
Vector3f CalculateTransformDirection(const TransformHierarchy& h, int32_t slot, const Vector3f& direction);
void CalculateInverseTransformPoint(const TransformHierarchy& h, int32_t slot, Vector3f& point);
Vector3f CalculateInverseTransformVector(const TransformHierarchy& h, int32_t slot, const Vector3f& vector);
Vector3f CalculateInverseTransformDirection(const TransformHierarchy& h, int32_t slot, const Vector3f& direction);
void CalculateInverseTransformRotation(const TransformHierarchy& h, int32_t slot, Quaternionf& rotation);

// Converts a world position and rotation, in place, into the space of the slot.
void WorldToLocalPositionAndRotation(const TransformAccess& access, Vector3f& position, Quaternionf& rotation);

// Writers of one slot as running jobs use them (no fence waited on, nothing queued): the value is stored, a
// rotation normalised first, and the slot's change bits are marked only when the stored value changed (exact
// float comparison); true when it did. Positions mark the self and position systems, rotations add the
// rotation systems, scales (which also update the slot's transform type) the scale systems. The world forms
// convert into the parent's space first, except for slot 0, the storage's root.
// Stores x, y, z of a position or scale (and 0 in the fourth float); false when they equal the stored ones exactly.
inline bool StoreLocalVector3(float stored[4], const Vector3f& v)
{
    if (stored[0] == v.x && stored[1] == v.y && stored[2] == v.z)
        return false;
    stored[0] = v.x;
    stored[1] = v.y;
    stored[2] = v.z;
    stored[3] = 0.0f;
    return true;
}
inline Vector3f GetLocalPositionInHierarchy(const TransformHierarchy& h, int32_t slot)
{
    const float* p = h.localTransforms[slot].position;
    return Vector3f(p[0], p[1], p[2]);
}
inline Vector3f GetLocalScaleInHierarchy(const TransformHierarchy& h, int32_t slot)
{
    const float* s = h.localTransforms[slot].scale;
    return Vector3f(s[0], s[1], s[2]);
}
bool SetLocalPositionInHierarchy(TransformHierarchy& h, int32_t slot, const Vector3f& position);
bool SetLocalRotationInHierarchy(TransformHierarchy& h, int32_t slot, const Quaternionf& rotation);
bool SetLocalScaleInHierarchy(TransformHierarchy& h, int32_t slot, const Vector3f& scale);
bool SetWorldPositionInHierarchy(TransformHierarchy& h, int32_t slot, const Vector3f& position);
bool SetWorldRotationInHierarchy(TransformHierarchy& h, int32_t slot, const Quaternionf& rotation);

// Writers: store and mark (self, position and rotation systems); true when the rotation changed. Not queued.
bool SetLocalEulerAnglesInHierarchy(TransformHierarchy& h, int32_t slot, const float degrees[4], int order);
bool RotateAroundWorldAxisInHierarchy(TransformHierarchy& h, int32_t slot, const Vector3f& axis, float angle);
// Makes the slot's world position, rotation and (as far as a local scale can) scale the given ones; marks
// what changed and returns whether anything did. Not queued.
bool SetWorldPositionAndRotationInHierarchy(TransformHierarchy* h, int32_t slot, const Vector3f& position,
                                            const Quaternionf& rotation, const Matrix3x3& worldScale);
