// Matrix3x3: the column-major 3x3 float matrix; element (row r, column c) is m_Data[c * 3 + r].
#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

class Matrix3x3
{
public:
    float m_Data[9];

    Matrix3x3() = default;

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    float Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    Vector3f GetColumn(int c) const { return Vector3f(m_Data[c * 3], m_Data[c * 3 + 1], m_Data[c * 3 + 2]); }
    void SetColumn(int c, const Vector3f& v) { m_Data[c * 3] = v.x; m_Data[c * 3 + 1] = v.y; m_Data[c * 3 + 2] = v.z; }

    Matrix3x3& SetIdentity();
    Matrix3x3& SetZero();
    Matrix3x3& FromMatrix4x4(const Matrix4x4f& m);
    Matrix3x3& SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix3x3& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix3x3& SetScale(const Vector3f& s);
    Matrix3x3& ScaleColumns(const Vector3f& s);
    Matrix3x3& MultiplyScalar(float f);
    Matrix3x3& Multiply(const Matrix3x3& other);
    Matrix3x3& MultiplyByMatrix4x4(const Matrix4x4f& other);
    Matrix3x3& Transpose();
    float GetDeterminant() const;
    bool Invert();
    bool InvertTranspose();
    bool IsIdentity(float epsilon) const;
    void OrthoNormalize();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                        m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }

    static Matrix3x3 Identity() { Matrix3x3 m; m.SetIdentity(); return m; }
};
