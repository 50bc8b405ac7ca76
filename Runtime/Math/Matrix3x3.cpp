// Matrix3x3 operations; the inversions go through the 4x4 general inverse so both share one algorithm.
#include "Runtime/Math/Matrix3x3.h"

#include <cmath>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VectorHelpers.h"

Matrix3x3& Matrix3x3::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3& Matrix3x3::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix3x3& Matrix3x3::FromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix3x3& Matrix3x3::SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    SetColumn(0, x);
    SetColumn(1, y);
    SetColumn(2, z);
    return *this;
}

Matrix3x3& Matrix3x3::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    for (int i = 0; i < 3; ++i)
    {
        Get(0, i) = a[i];
        Get(1, i) = b[i];
        Get(2, i) = c[i];
    }
    return *this;
}

Matrix3x3& Matrix3x3::SetScale(const Vector3f& s)
{
    SetZero();
    m_Data[0] = s.x;
    m_Data[4] = s.y;
    m_Data[8] = s.z;
    return *this;
}

Matrix3x3& Matrix3x3::ScaleColumns(const Vector3f& s)
{
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[3 + r] *= s.y;
        m_Data[6 + r] *= s.z;
    }
    return *this;
}

Matrix3x3& Matrix3x3::MultiplyScalar(float f)
{
    for (float& e : m_Data)
        e *= f;
    return *this;
}

Matrix3x3& Matrix3x3::Multiply(const Matrix3x3& other)
{
    Matrix3x3 result;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            result.Get(r, c) = Get(r, 0) * other.Get(0, c) + Get(r, 1) * other.Get(1, c) + Get(r, 2) * other.Get(2, c);
    *this = result;
    return *this;
}

Matrix3x3& Matrix3x3::MultiplyByMatrix4x4(const Matrix4x4f& other)
{
    Matrix3x3 upper;
    upper.FromMatrix4x4(other);
    return Multiply(upper);
}

Matrix3x3& Matrix3x3::Transpose()
{
    for (int r = 0; r < 3; ++r)
        for (int c = r + 1; c < 3; ++c)
        {
            const float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    return *this;
}

float Matrix3x3::GetDeterminant() const
{
    const float* m = m_Data;
    return m[0] * m[4] * m[8] + m[7] * m[3] * m[2] + m[6] * m[1] * m[5] - m[6] * m[4] * m[2] - m[1] * m[3] * m[8] -
           m[0] * m[7] * m[5];
}

bool Matrix3x3::Invert()
{
    Matrix4x4f m;
    m.SetFromMatrix3x3(*this);
    const bool ok = m.InvertGeneral(m);
    FromMatrix4x4(m);
    return ok;
}

bool Matrix3x3::InvertTranspose()
{
    const bool ok = Invert();
    Transpose();
    return ok;
}

bool Matrix3x3::IsIdentity(float epsilon) const
{
    for (int i = 0; i < 9; ++i)
    {
        const float expected = (i % 4 == 0) ? 1.0f : 0.0f;
        if (!(std::fabs(m_Data[i] - expected) <= epsilon))
            return false;
    }
    return true;
}

void Matrix3x3::OrthoNormalize()
{
    Vector3f x = GetColumn(0), y = GetColumn(1), z = GetColumn(2);
    OrthoNormalize3(x, y, z);
    SetAxes(x, y, z);
}
