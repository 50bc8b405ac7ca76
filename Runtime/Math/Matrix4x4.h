// Matrix4x4f: the column-major 4x4 float matrix (element (row r, column c) at m_Data[c * 4 + r]; column 3 is
// the translation), the projection scalars it decomposes into, and the batch point and direction transforms.
// Conventions: column vectors (M * v), T * R * S, OpenGL clip space (depth -1..1, m[11] = -1 for perspective).
#pragma once

#include <xmmintrin.h>

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Matrix3x3;
struct Quaternionf; // Quaternion.h is included at the end of this file

// The six scalars of a projection.
struct FrustumPlanes
{
    float left, right, bottom, top, zNear, zFar;
};

class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;

    static const char* GetTypeString() { return "Matrix4x4f"; }
    // Stored row by row ("e<row><column>") while memory holds columns: "e01" is m_Data[4].
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m_Data[column * 4 + row], kNames[row * 4 + column]);
    }

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    float Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    float operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }
    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& p) { m_Data[12] = p.x; m_Data[13] = p.y; m_Data[14] = p.z; }

    // Construction (each writes all sixteen elements).
    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& Copy(const Matrix4x4f& other);
    Matrix4x4f& SetFromMatrix3x3(const Matrix3x3& m);
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& SetPositionAndAxes(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
    Matrix4x4f& SetPerspective(float fovYDegrees, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar);

    // Modification and products.
    inline Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other); // this = this * other
    Matrix4x4f& ScaleColumns(const Vector3f& s);           // this = this * scale(s)
    Matrix4x4f& Translate(const Vector3f& v);              // this = this * translate(v)
    Matrix4x4f& Transpose();
    // Both inversions leave out all zero and return false for a singular matrix; out may be this.
    bool InvertGeneral(Matrix4x4f& out) const;
    bool InvertAffine(Matrix4x4f& out) const;
    void AdjustDepthRange(float zNear, float zFar);

    // Queries.
    float GetDeterminant() const;
    Quaternionf GetRotation() const;
    Vector3f GetLossyScale() const;
    float GetAxisXLength() const;
    int GetScaleKind(float epsilon) const; // 0 none, 1 uniform, 2 non-uniform or degenerate
    bool IsIdentity(float epsilon) const;
    bool ApproximatelyEqual(const Matrix4x4f& other, float epsilon) const;
    bool ValidTRS() const;

    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }

    // Batch transforms: out[i] = rows 0-2 of M * (in[i], 1), no perspective divide. Nothing for count <= 0.
    void TransformPoints3x4(const Vector3f* in, Vector3f* out, int count) const;
    void TransformPointsStrided3x4(const void* in, int inStride, void* out, int outStride, int count) const;

    static Matrix4x4f Identity() { Matrix4x4f m; m.SetIdentity(); return m; }
};

inline void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out); // out = a * b
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
FrustumPlanes DecomposeProjection(const Matrix4x4f& m);
// out[i] = upper-left 3x3 * in[i]. Nothing for count <= 0.
void TransformDirectionsPacked3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformDirections3x3(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count);
// The scripting API's LookAt: LookRotationToMatrix3x3 of (target - eye, up) placed at eye.
Matrix4x4f LookAtMatrix(const Vector3f& eye, const Vector3f& target, const Vector3f& up);

// Inline because products run per object in transform, culling and skinning loops. Column j of out is
// ((a0 * b0j + a1 * b1j) + a2 * b2j) + a3 * b3j with a0-a3 the columns of a, added in that order.
inline void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    const __m128 a0 = _mm_loadu_ps(a.m_Data), a1 = _mm_loadu_ps(a.m_Data + 4), a2 = _mm_loadu_ps(a.m_Data + 8),
                 a3 = _mm_loadu_ps(a.m_Data + 12);
    __m128 result[4];
    for (int j = 0; j < 4; ++j)
    {
        const __m128 bj = _mm_loadu_ps(b.m_Data + j * 4);
        __m128 r = _mm_mul_ps(a0, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(0, 0, 0, 0)));
        r = _mm_add_ps(r, _mm_mul_ps(a1, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(1, 1, 1, 1))));
        r = _mm_add_ps(r, _mm_mul_ps(a2, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(2, 2, 2, 2))));
        result[j] = _mm_add_ps(r, _mm_mul_ps(a3, _mm_shuffle_ps(bj, bj, _MM_SHUFFLE(3, 3, 3, 3))));
    }
    // Both inputs are read completely before out is written, so out may alias a or b.
    for (int j = 0; j < 4; ++j)
        _mm_storeu_ps(out.m_Data + j * 4, result[j]);
}

inline Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& other)
{
    MultiplyMatrices4x4(*this, other, *this);
    return *this;
}

// Last, so that Quaternion.h (which includes this header for its inline matrix conversions) sees the complete
// Matrix4x4f whichever of the two a file includes first, and users of matrices keep getting quaternions.
#include "Runtime/Math/Quaternion.h"
