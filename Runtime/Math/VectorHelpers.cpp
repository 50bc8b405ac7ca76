// Vector and matrix helpers; degenerate input falls back to a defined result rather than producing NaN.
#include "Runtime/Math/VectorHelpers.h"

#include <cmath>
#include <cstring>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

Vector3f OrthoNormalVector(const Vector3f& n)
{
    if (std::fabs(n.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

namespace
{
void NormalizeNormal(Vector3f& normal)
{
    const float length = Magnitude(normal);
    if (length > kVectorEpsilon)
        normal /= length;
    else
        normal = Vector3f(1.0f, 0.0f, 0.0f);
}
} // namespace

void OrthoNormalize2(Vector3f& normal, Vector3f& tangent)
{
    NormalizeNormal(normal);
    tangent -= normal * Dot(normal, tangent);
    const float length = Magnitude(tangent);
    if (length >= kVectorEpsilon)
        tangent /= length;
    else
        tangent = OrthoNormalVector(normal);
}

void OrthoNormalize3(Vector3f& normal, Vector3f& tangent, Vector3f& binormal)
{
    NormalizeNormal(normal);
    tangent -= normal * Dot(normal, tangent);
    const float tangentLength = Magnitude(tangent);
    if (tangentLength > kVectorEpsilon)
        tangent /= tangentLength;
    else
        tangent = OrthoNormalVector(normal);
    const float dt = Dot(tangent, binormal);
    const float dn = Dot(normal, binormal);
    binormal -= tangent * dt + normal * dn;
    const float binormalLength = Magnitude(binormal);
    if (binormalLength > kVectorEpsilon)
        binormal /= binormalLength;
    else
        binormal = Cross(normal, tangent);
}

void OrthoNormalizeFast(Vector3f& u, Vector3f& v, Vector3f& w)
{
    u = Normalize(u);
    v -= u * Dot(u, v);
    v = Normalize(v);
    const float dv = Dot(v, w);
    const float du = Dot(u, w);
    w -= v * dv + u * du;
    w = Normalize(w);
}

Vector3f NormalizeRobust(const Vector3f& v, float& reciprocalLength, float epsilon)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= epsilon ? 0.0f : v[i];
    int largest = 0;
    if (std::fabs(c[1]) > std::fabs(c[largest]))
        largest = 1;
    if (std::fabs(c[2]) > std::fabs(c[largest]))
        largest = 2;
    const float m = std::fabs(c[largest]);
    if (m == 0.0f)
    {
        reciprocalLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }
    const int i1 = (largest + 1) % 3, i2 = (largest + 2) % 3;
    const float p = c[i1] / m, q = c[i2] / m;
    const float r = static_cast<float>(1.0 / std::sqrt(static_cast<double>(1.0f + p * p + q * q)));
    Vector3f result;
    result[largest] = std::copysign(r, c[largest]);
    result[i1] = p * r;
    result[i2] = q * r;
    reciprocalLength = r / m;
    return result;
}

Vector3f NormalizeRobustSimple(const Vector3f& v)
{
    float unused;
    return NormalizeRobust(v, unused, kVectorEpsilon);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistanceDelta)
{
    const Vector3f diff = target - current;
    const float sqrLength = SqrMagnitude(diff);
    if (sqrLength <= maxDistanceDelta * maxDistanceDelta)
        return target;
    const float length = std::sqrt(sqrLength);
    if (length > kVectorEpsilon)
        return current + diff / length * maxDistanceDelta;
    return current;
}

namespace
{
Vector3f RotateAboutAxis(const Vector3f& v, const Vector3f& axis, float angle)
{
    Matrix3x3 rotation;
    AxisAngleToMatrix3x3(rotation, axis, angle);
    return rotation.MultiplyVector3(v);
}
} // namespace

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    const float lc = Magnitude(current), lt = Magnitude(target);
    if (lc <= kVectorEpsilon || lt <= kVectorEpsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3f dc = current / lc, dt = target / lt;
    const float c = Dot(dc, dt);
    if (c > 0.99999f)
        return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3f axis;
    float angle;
    if (c < -0.99999f)
    {
        axis = OrthoNormalVector(dc);
        angle = maxRadiansDelta;
    }
    else
    {
        axis = Normalize(Cross(dc, dt));
        angle = std::fmin(std::acos(c), maxRadiansDelta);
    }
    const float newLength = lt - lc > 0.0f ? lc + std::fmin(maxMagnitudeDelta, lt - lc)
                                           : lc - std::fmin(maxMagnitudeDelta, lc - lt);
    return RotateAboutAxis(dc, axis, angle) * newLength;
}

Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t)
{
    const float la = Magnitude(a), lb = Magnitude(b);
    if (la < kVectorEpsilon || lb < kVectorEpsilon)
        return a * (1.0f - t) + b * t;
    const float c = Dot(a, b) / (la * lb);
    if (c > 0.99999f)
        return a * (1.0f - t) + b * t;
    const Vector3f da = a / la;
    const float newLength = (1.0f - t) * la + t * lb;
    Vector3f rotated;
    if (c < -0.99999f)
        rotated = RotateAboutAxis(da, OrthoNormalVector(da), t * 3.1415927f);
    else
        rotated = RotateAboutAxis(da, Normalize(Cross(a, b)), std::acos(c) * t);
    return rotated * newLength;
}

bool CompareApproximately4(float a0, float a1, float a2, float a3, float b0, float b1, float b2, float b3, float epsilon)
{
    return std::fabs(a0 - b0) <= epsilon && std::fabs(a1 - b1) <= epsilon && std::fabs(a2 - b2) <= epsilon &&
           std::fabs(a3 - b3) <= epsilon;
}

void TransposeMatrix4x4(const Matrix4x4f& m, Matrix4x4f& out)
{
    out.Copy(m);
    out.Transpose();
}

void MultiplyMatrix4x4Scalar(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = a.Get(row, 0) * b.Get(0, c) + a.Get(row, 1) * b.Get(1, c) + a.Get(row, 2) * b.Get(2, c) +
                             a.Get(row, 3) * b.Get(3, c);
    std::memcpy(out.m_Data, r, sizeof(r));
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    for (int i = 0; i < count; ++i)
        MultiplyMatrices4x4(a[i], b[i], out[i]);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    int count)
{
    for (int i = 0; i < count; ++i)
    {
        Matrix4x4f temp;
        MultiplyMatrices4x4(base, a[i], temp);
        MultiplyMatrices4x4(temp, b[i], out[i]);
    }
}
