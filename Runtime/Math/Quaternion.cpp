// Conversions between quaternions, rotation matrices, Euler angles, axis-angle, look and from-to rotations,
// and spherical interpolation.
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

Quaternionf EulerToQuaternion(const Vector3f& e, RotationOrder order)
{
    const float hx = 0.5f * e.x, hy = 0.5f * e.y, hz = 0.5f * e.z;
    const Quaternionf qX(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternionf qY(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternionf qZ(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    switch (order)
    {
        case kOrderXYZ: return (qZ * qY) * qX;
        case kOrderXZY: return (qY * qZ) * qX;
        case kOrderYZX: return (qX * qZ) * qY;
        case kOrderYXZ: return (qZ * qX) * qY;
        case kOrderZXY: return (qY * qX) * qZ;
        case kOrderZYX: return (qX * qY) * qZ;
        default: return Quaternionf::identity();
    }
}

namespace
{
float ArcSin(float v)
{
    const double clamped = std::clamp(static_cast<double>(v), -1.0, 1.0);
    return static_cast<float>(std::asin(clamped));
}

// The ten products of a quaternion shared by every order's formulas.
struct QuatProducts
{
    float xx, yy, zz, ww, xy, xz, xw, yz, yw, zw;
    explicit QuatProducts(const Quaternionf& q)
        : xx(q.x * q.x), yy(q.y * q.y), zz(q.z * q.z), ww(q.w * q.w), xy(q.x * q.y), xz(q.x * q.z),
          xw(q.x * q.w), yz(q.y * q.z), yw(q.y * q.w), zw(q.z * q.w)
    {
    }
};
} // namespace

Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order)
{
    const QuatProducts p(q);
    const float xx = p.xx, yy = p.yy, zz = p.zz, ww = p.ww, xy = p.xy, xz = p.xz, xw = p.xw, yz = p.yz, yw = p.yw,
                zw = p.zw;
    const float kLock = 0.499999f;
    Vector3f e;
    switch (order)
    {
        case kOrderXYZ:
        {
            const float test = xz - yw;
            e.y = -ArcSin(2.0f * test);
            if (std::fabs(test) < kLock)
            {
                e.x = std::atan2(2.0f * (xw + yz), ww - xx - yy + zz);
                e.z = std::atan2(2.0f * (xy + zw), ww + xx - yy - zz);
            }
            else
            {
                e.x = 0.0f;
                e.z = std::atan2((xz - yw) * (xw - yz) + (xw + yz) * (xz + yw), (xw - yz) * (xw + yz) - (xz - yw) * (xz + yw));
            }
            break;
        }
        case kOrderXZY:
        {
            const float test = xy + zw;
            e.z = ArcSin(2.0f * test);
            if (std::fabs(test) < kLock)
            {
                e.x = std::atan2(2.0f * (xw - yz), ww - xx + yy - zz);
                e.y = std::atan2(2.0f * (yw - xz), ww + xx - yy - zz);
            }
            else
            {
                e.x = 0.0f;
                e.y = std::atan2((xw - yz) * (xy - zw) + (xy + zw) * (xw + yz), (xw + yz) * (xw - yz) - (xy + zw) * (xy - zw));
            }
            break;
        }
        case kOrderYZX:
        {
            const float test = xy - zw;
            e.z = -ArcSin(2.0f * test);
            if (std::fabs(test) < kLock)
            {
                e.x = std::atan2(2.0f * (xw + yz), ww - xx + yy - zz);
                e.y = std::atan2(2.0f * (xz + yw), ww + xx - yy - zz);
            }
            else
            {
                e.y = 0.0f;
                e.x = std::atan2((xz + yw) * (xy + zw) + (xy - zw) * (yw - xz), (xz + yw) * (yw - xz) - (xy - zw) * (xy + zw));
            }
            break;
        }
        case kOrderYXZ:
        {
            const float test = xw + yz;
            e.x = ArcSin(2.0f * test);
            if (std::fabs(test) < kLock)
            {
                e.y = std::atan2(2.0f * (yw - xz), ww - xx - yy + zz);
                e.z = std::atan2(2.0f * (zw - xy), ww - xx + yy - zz);
            }
            else
            {
                e.y = 0.0f;
                e.z = std::atan2((xw + yz) * (xz + yw) + (yw - xz) * (yz - xw), (xz + yw) * (yw - xz) - (xw + yz) * (yz - xw));
            }
            break;
        }
        case kOrderZXY:
        {
            const float test = yz - xw;
            e.x = -ArcSin(2.0f * test);
            if (std::fabs(test) < kLock)
            {
                e.y = std::atan2(2.0f * (xz + yw), ww - xx - yy + zz);
                e.z = std::atan2(2.0f * (xy + zw), ww - xx + yy - zz);
            }
            else
            {
                e.z = 0.0f;
                e.y = std::atan2((xw - yz) * (xy - zw) + (xy + zw) * (xw + yz), (xw + yz) * (xw - yz) - (xy - zw) * (xy + zw));
            }
            break;
        }
        case kOrderZYX:
        {
            const float test = xz + yw;
            e.y = ArcSin(2.0f * test);
            if (std::fabs(test) < kLock)
            {
                e.x = std::atan2(2.0f * (xw - yz), ww - xx - yy + zz);
                e.z = std::atan2(2.0f * (zw - xy), ww + xx - yy - zz);
            }
            else
            {
                e.z = 0.0f;
                e.x = std::atan2((zw - xy) * (xz - yw) + (xz + yw) * (xy + zw), (zw - xy) * (xy + zw) - (xz + yw) * (xz - yw));
            }
            break;
        }
        default: e = Vector3f::zero; break;
    }
    return e;
}

Vector3f QuaternionToEulerNormalized(const Quaternionf& q)
{
    const float length = Magnitude(q);
    const Quaternionf n = length < 1e-5f ? Quaternionf::identity() : q / length;
    return QuaternionToEuler(n, kOrderZXY);
}

void EulerToMatrix3x3(const Vector3f& e, Matrix3x3& out)
{
    const float sx = std::sin(e.x), cx = std::cos(e.x);
    const float sy = std::sin(e.y), cy = std::cos(e.y);
    const float sz = std::sin(e.z), cz = std::cos(e.z);
    out.Get(0, 0) = cy * cz + sx * sy * sz;
    out.Get(1, 0) = cx * sz;
    out.Get(2, 0) = sx * cy * sz - sy * cz;
    out.Get(0, 1) = sx * sy * cz - cy * sz;
    out.Get(1, 1) = cx * cz;
    out.Get(2, 1) = sx * cy * cz + sy * sz;
    out.Get(0, 2) = cx * sy;
    out.Get(1, 2) = -sx;
    out.Get(2, 2) = cx * cy;
}

void AxisAngleToMatrix3x3(Matrix3x3& out, const Vector3f& axis, float angle)
{
    const float s = std::sin(angle), c = std::cos(angle), t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    out.Get(0, 0) = x * x * t + c;
    out.Get(1, 0) = x * y * t + s * z;
    out.Get(2, 0) = x * z * t - s * y;
    out.Get(0, 1) = x * y * t - s * z;
    out.Get(1, 1) = y * y * t + c;
    out.Get(2, 1) = y * z * t + s * x;
    out.Get(0, 2) = x * z * t + s * y;
    out.Get(1, 2) = y * z * t - s * x;
    out.Get(2, 2) = z * z * t + c;
}

bool LookRotationToMatrix3x3(const Vector3f& forward, const Vector3f& up, Matrix3x3& out)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f z = forward / forwardLength;
    const Vector3f xRaw = Cross(up, z);
    const float xLength = Magnitude(xRaw);
    if (xLength < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f x = xRaw / xLength;
    const Vector3f y = Cross(z, x);
    // Written so that non-finite input (whose comparisons fail) is rejected too.
    if (!(std::fabs(SqrMagnitude(y) - 1.0f) <= 1e-6f))
        return false;
    out.SetAxes(x, y, z);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3 m;
    if (!LookRotationToMatrix3x3(forward, up, m))
        return false;
    Matrix3x3ToQuaternion(m, out);
    return true;
}

void FromToRotationMatrix3x3(const Vector3f& from, const Vector3f& to, Matrix3x3& out)
{
    const float e = Dot(from, to);
    const double ed = e;
    if (ed > 1.0 - 1e-6)
    {
        out.SetIdentity();
        return;
    }
    if (ed < -(1.0 - 1e-6))
    {
        Vector3f left(0.0f, from.z, -from.y);
        if (SqrMagnitude(left) < 1e-6f)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = Normalize(left);
        const Vector3f up = Cross(left, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out.Get(r, c) = -from[r] * from[c] + up[r] * up[c] - left[r] * left[c];
        return;
    }
    const Vector3f v = Cross(from, to);
    const float h = (1.0f - e) / Dot(v, v);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.Get(r, c) = h * v[r] * v[c] + (r == c ? e : 0.0f);
    out.Get(1, 0) += v.z;
    out.Get(0, 1) -= v.z;
    out.Get(2, 0) -= v.y;
    out.Get(0, 2) += v.y;
    out.Get(2, 1) += v.x;
    out.Get(1, 2) -= v.x;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from), toLength = Magnitude(to);
    if (fromLength < 1e-5f || toLength < 1e-5f)
        return Quaternionf::identity();
    Matrix3x3 m;
    FromToRotationMatrix3x3(from / fromLength, to / toLength, m);
    Quaternionf q;
    Matrix3x3ToQuaternion(m, q);
    return q;
}

Quaternionf FromToQuaternionUnchecked(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3 m;
    FromToRotationMatrix3x3(from, to, m);
    Quaternionf q;
    Matrix3x3ToQuaternion(m, q);
    return q;
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& bIn, float t)
{
    Quaternionf b = bIn;
    float d = Dot(a, b);
    if (d < 0.0f)
    {
        b = -b;
        d = -d;
    }
    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        return (a * std::sin((1.0f - t) * angle) + b * std::sin(t * angle)) / std::sin(angle);
    }
    return Normalize(a + (b - a) * t);
}

float QuaternionAngle(const Quaternionf& a, const Quaternionf& b)
{
    return 2.0f * std::acos(std::fmin(std::fabs(Dot(a, b)), 1.0f));
}
