#include "Runtime/Export/MathBindings.h"

#include <cmath>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"

const char* const kLookRotationViewingVectorZeroMessage = "Look rotation viewing vector is zero";

namespace
{
const float kPi = 3.1415927f;

uint32_t SmearRight(uint32_t v)
{
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v;
}
} // namespace

int32_t MathfNextPowerOfTwo(int32_t value)
{
    return static_cast<int32_t>(SmearRight(static_cast<uint32_t>(value) - 1u) + 1u);
}

int32_t MathfClosestPowerOfTwo(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const uint32_t next = SmearRight(v - 1u) + 1u;
    const uint32_t previous = next >> 1;
    // A tie gives the larger power.
    return static_cast<int32_t>(v - previous < next - v ? previous : next);
}

bool MathfIsPowerOfTwo(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    return (v & (v - 1u)) == 0;
}

float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

Quaternionf QuaternionLerpUnclamped(const Quaternionf& a, const Quaternionf& b, float t)
{
    const Quaternionf target = Dot(a, b) < 0.0f ? -b : b;
    const Quaternionf r(a.x + t * (target.x - a.x), a.y + t * (target.y - a.y), a.z + t * (target.z - a.z),
                        a.w + t * (target.w - a.w));
    return r / std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
}

Vector3f QuaternionToEulerRad(const Quaternionf& q)
{
    const float length = Magnitude(q);
    const Quaternionf unit = length < 1e-5f ? Quaternionf::identity() : q / length;
    return QuaternionToEuler(unit, kOrderZXY);
}

void QuaternionToAxisAngleRad(const Quaternionf& q, Vector3f& axis, float& angle)
{
    const float length = Magnitude(q);
    if (length < 1e-5f)
    {
        angle = 0.0f;
        axis = Vector3f(1.0f, 0.0f, 0.0f);
        return;
    }
    const float w = q.w / length;
    angle = 2.0f * std::acos(w);
    if (std::fabs(angle) <= 1e-6f)
    {
        axis = Vector3f(1.0f, 0.0f, 0.0f);
        return;
    }
    axis = Vector3f(q.x, q.y, q.z) / length / std::sqrt(1.0f - w * w);
}

Quaternionf QuaternionAngleAxis(float degrees, const Vector3f& axis)
{
    const float length = Magnitude(axis);
    if (length <= 1e-6f)
        return Quaternionf::identity();
    const float half = degrees / 360.0f * (2.0f * kPi) * 0.5f;
    const Vector3f v = axis / length * std::sin(half);
    return Quaternionf(v.x, v.y, v.z, std::cos(half));
}

Quaternionf QuaternionLookRotation(const Vector3f& forward, const Vector3f& upwards)
{
    Quaternionf result = Quaternionf::identity();
    if (LookRotationToQuaternion(forward, upwards, result))
        return result;
    const float length = Magnitude(forward);
    if (length > 1e-5f)
    {
        Matrix3x3 m;
        FromToRotationMatrix3x3(Vector3f(0.0f, 0.0f, 1.0f), forward / length, m);
        Matrix3x3ToQuaternion(m, result);
        return result;
    }
    ReportLogMessage(kLookRotationViewingVectorZeroMessage, kLogModeLog);
    return Quaternionf::identity();
}

Matrix4x4f MatrixTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix4x4f m;
    m.SetTRS(position, rotation, scale);
    return m;
}

Matrix4x4f MatrixInverse(const Matrix4x4f& m)
{
    Matrix4x4f inverse;
    if (!m.InvertGeneral(inverse))
        inverse.SetZero();
    return inverse;
}

Matrix4x4f MatrixTranspose(const Matrix4x4f& m)
{
    Matrix4x4f copy = m;
    copy.Transpose();
    return copy;
}

Matrix4x4f MatrixOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    return m;
}

Matrix4x4f MatrixPerspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return m;
}

Matrix4x4f MatrixFrustum(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetFrustum(left, right, bottom, top, zNear, zFar);
    return m;
}

Vector3f MathBoundsClosestPoint(const AABB& bounds, const Vector3f& point)
{
    Vector3f closest;
    float sqrDistance;
    ClosestPointOnAABB(point, bounds, closest, sqrDistance);
    return closest;
}
