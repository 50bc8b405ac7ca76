// Quaternionf (x, y, z, w; w the scalar part) with its inline arithmetic, the six Euler rotation orders and
// the conversions between quaternions, rotation matrices, Euler angles, look and from-to rotations.
// Every angle is in radians; products are Hamilton products and q1 * q2 applies q2 first.
#pragma once

#include <cmath>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Quaternionf operator+(const Quaternionf& o) const { return Quaternionf(x + o.x, y + o.y, z + o.z, w + o.w); }
    Quaternionf operator-(const Quaternionf& o) const { return Quaternionf(x - o.x, y - o.y, z - o.z, w - o.w); }
    Quaternionf operator*(float s) const { return Quaternionf(x * s, y * s, z * s, w * s); }
    Quaternionf operator/(float s) const { return Quaternionf(x / s, y / s, z / s, w / s); }
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }
    bool operator==(const Quaternionf& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Quaternionf& o) const { return !(*this == o); }

    static Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
};

// Hamilton product: lhs * rhs applies rhs first.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float SqrMagnitude(const Quaternionf& q) { return Dot(q, q); }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(SqrMagnitude(q)); }
inline Quaternionf Normalize(const Quaternionf& q) { return q / Magnitude(q); }
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }

// Rotates a vector by a unit quaternion (q * v * conjugate(q)).
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}

// The order in which the three Euler rotations are applied (first axis first).
enum RotationOrder
{
    kOrderXYZ = 0, // qZ * qY * qX
    kOrderXZY = 1, // qY * qZ * qX
    kOrderYZX = 2, // qX * qZ * qY
    kOrderYXZ = 3, // qZ * qX * qY
    kOrderZXY = 4, // qY * qX * qZ (the scripting API's order)
    kOrderZYX = 5, // qX * qY * qZ
    kRotationOrderCount = 6
};

// Inline (defined below): transform, animation and physics code converts per object.
inline void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3& out);
inline void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out); // row 3 and column 3 (0, 0, 0, 1)
inline void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& out); // from the upper-left 3x3, normalised
inline void Matrix3x3ToQuaternion(const Matrix3x3& m, Quaternionf& out); // normalised

Quaternionf EulerToQuaternion(const Vector3f& euler, RotationOrder order = kOrderZXY);
Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order = kOrderZXY);
void EulerToMatrix3x3(const Vector3f& euler, Matrix3x3& out); // kOrderZXY only

void AxisAngleToMatrix3x3(Matrix3x3& out, const Vector3f& axis, float angle);
// False (out the identity) for a degenerate forward or an up parallel to it; false with out unwritten for
// non-finite input.
bool LookRotationToMatrix3x3(const Vector3f& forward, const Vector3f& up, Matrix3x3& out);
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);
void FromToRotationMatrix3x3(const Vector3f& from, const Vector3f& to, Matrix3x3& out);
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
Quaternionf FromToQuaternionUnchecked(const Vector3f& from, const Vector3f& to);
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);
float QuaternionAngle(const Quaternionf& a, const Quaternionf& b);

// The scripting API's Euler read: normalises first (the identity below length 1e-5), then order ZXY.
Vector3f QuaternionToEulerNormalized(const Quaternionf& q);

namespace QuaternionDetail
{
// The rotation matrix of a unit quaternion into elements (r, c) 0-2 of out, through Get.
template <class M>
inline void QuaternionToRotation(const Quaternionf& q, M& out)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    out.Get(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    out.Get(1, 0) = 2.0f * (x * y + w * z);
    out.Get(2, 0) = 2.0f * (x * z - w * y);
    out.Get(0, 1) = 2.0f * (x * y - w * z);
    out.Get(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    out.Get(2, 1) = 2.0f * (y * z + w * x);
    out.Get(0, 2) = 2.0f * (x * z + w * y);
    out.Get(1, 2) = 2.0f * (y * z - w * x);
    out.Get(2, 2) = 1.0f - 2.0f * (x * x + y * y);
}

// Matrix to quaternion from the upper-left 3x3 (element (r, c) through Get), divided by its length. Random
// rotations take all four paths, but a branchless form (all four square roots in one vector, the result
// assembled by table-driven byte shuffles) measured no faster: the two square roots and two divisions bound it.
template <class M>
inline Quaternionf RotationToQuaternion(const M& m)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    float q[4]; // x, y, z, w
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q[3] = s * 0.5f;
        s = 0.5f / s;
        q[0] = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q[1] = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q[2] = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // The largest diagonal element; strict comparisons, so ties keep the lower index.
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = (i + 1) % 3, k = (j + 1) % 3;
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = s * 0.5f;
        s = 0.5f / s;
        q[3] = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    return Normalize(Quaternionf(q[0], q[1], q[2], q[3]));
}
} // namespace QuaternionDetail

inline void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3& out)
{
    QuaternionDetail::QuaternionToRotation(q, out);
}

inline void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    QuaternionDetail::QuaternionToRotation(q, out);
    out.m_Data[3] = out.m_Data[7] = out.m_Data[11] = 0.0f;
    out.m_Data[12] = out.m_Data[13] = out.m_Data[14] = 0.0f;
    out.m_Data[15] = 1.0f;
}

inline void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& out)
{
    out = QuaternionDetail::RotationToQuaternion(m);
}

inline void Matrix3x3ToQuaternion(const Matrix3x3& m, Quaternionf& out)
{
    out = QuaternionDetail::RotationToQuaternion(m);
}
