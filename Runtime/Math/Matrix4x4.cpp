// Matrix4x4f construction, products, inversion and decomposition, and the batch point/direction transforms.
#include "Runtime/Math/Matrix4x4.h"

#include <smmintrin.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Svd3x3.h"

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Copy(const Matrix4x4f& other)
{
    std::memmove(m_Data, other.m_Data, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromMatrix3x3(const Matrix3x3& m)
{
    SetIdentity();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetAxes(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    return SetPositionAndAxes(Vector3f::zero, x, y, z);
}

Matrix4x4f& Matrix4x4f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        Get(0, i) = a[i];
        Get(1, i) = b[i];
        Get(2, i) = c[i];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndAxes(const Vector3f& position, const Vector3f& x, const Vector3f& y,
                                           const Vector3f& z)
{
    SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        Get(i, 0) = x[i];
        Get(i, 1) = y[i];
        Get(i, 2) = z[i];
    }
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(rotation, *this);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    SetTR(position, rotation);
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= scale.x;
        m_Data[4 + r] *= scale.y;
        m_Data[8 + r] *= scale.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(Conjugate(rotation), *this);
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3 m;
    FromToRotationMatrix3x3(from, to, m);
    return SetFromMatrix3x3(m);
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    const float angle = fovY * 0.5f / 360.0f * 2.0f * 3.1415927f;
    const float cotangent = std::cos(angle) / std::sin(angle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    m_Data[14] = 2.0f * zNear * zFar / (zNear - zFar);
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float l, float r, float b, float t, float n, float f)
{
    SetZero();
    m_Data[0] = 2.0f / (r - l);
    m_Data[5] = 2.0f / (t - b);
    m_Data[10] = -2.0f / (f - n);
    m_Data[12] = -(r + l) / (r - l);
    m_Data[13] = -(t + b) / (t - b);
    m_Data[14] = -(f + n) / (f - n);
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float l, float r, float b, float t, float n, float f)
{
    SetZero();
    m_Data[0] = 2.0f * n / (r - l);
    m_Data[5] = 2.0f * n / (t - b);
    m_Data[8] = (r + l) / (r - l);
    m_Data[9] = (t + b) / (t - b);
    m_Data[10] = -(f + n) / (f - n);
    m_Data[14] = -2.0f * f * n / (f - n);
    m_Data[11] = -1.0f;
    return *this;
}

void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float result[16];
    for (int j = 0; j < 4; ++j)
        for (int r = 0; r < 3; ++r)
        {
            float v = a.Get(r, 0) * b.Get(0, j) + a.Get(r, 1) * b.Get(1, j) + a.Get(r, 2) * b.Get(2, j);
            if (j == 3)
                v += a.Get(r, 3);
            result[j * 4 + r] = v;
        }
    result[3] = result[7] = result[11] = 0.0f;
    result[15] = 1.0f;
    std::memcpy(out.m_Data, result, sizeof(result));
}

Matrix4x4f& Matrix4x4f::ScaleColumns(const Vector3f& s)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] += m_Data[r] * v.x + m_Data[4 + r] * v.y + m_Data[8 + r] * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
        {
            const float t = Get(r, c);
            Get(r, c) = Get(c, r);
            Get(c, r) = t;
        }
    return *this;
}

namespace
{
template <int C>
inline float Lane(__m128 v)
{
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(C, C, C, C)));
}

template <int C>
inline __m128 Broadcast(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(C, C, C, C));
}

// One Gauss-Jordan column: pivot among rows C..3 (largest magnitude; the earlier row wins a tie), scale the
// pivot row to 1, eliminate the column from the other rows. Unrolled per column so the rows stay in registers.
// The pivot search branches: selecting the pivot row with masks and blends instead was measured slower, since
// every column's division and elimination wait on the selection while a predicted branch lets them start.
template <int C>
inline bool EliminateColumn(__m128 (&left)[4], __m128 (&right)[4])
{
    float best = std::fabs(Lane<C>(left[C]));
    int pivotRow = C;
    for (int r = C + 1; r < 4; ++r)
    {
        const float v = std::fabs(Lane<C>(left[r]));
        if (v > best)
        {
            best = v;
            pivotRow = r;
        }
    }
    for (int r = C + 1; r < 4; ++r)
    {
        if (r == pivotRow)
        {
            std::swap(left[r], left[C]);
            std::swap(right[r], right[C]);
        }
    }
    const float pivot = Lane<C>(left[C]);
    if (pivot == 0.0f)
        return false;
    const __m128 scale = _mm_set1_ps(1.0f / pivot);
    left[C] = _mm_mul_ps(left[C], scale);
    right[C] = _mm_mul_ps(right[C], scale);
    for (int r = 0; r < 4; ++r)
    {
        if (r == C)
            continue;
        const __m128 factor = Broadcast<C>(left[r]);
        left[r] = _mm_sub_ps(left[r], _mm_mul_ps(factor, left[C]));
        right[r] = _mm_sub_ps(right[r], _mm_mul_ps(factor, right[C]));
    }
    return true;
}
} // namespace

bool Matrix4x4f::InvertGeneral(Matrix4x4f& out) const
{
    // Gauss-Jordan on [M | I]; each augmented row is two four-lane halves. Row r of M is gathered from the
    // columns by a transpose.
    __m128 left[4] = {_mm_loadu_ps(m_Data), _mm_loadu_ps(m_Data + 4), _mm_loadu_ps(m_Data + 8),
                      _mm_loadu_ps(m_Data + 12)};
    _MM_TRANSPOSE4_PS(left[0], left[1], left[2], left[3]);
    __m128 right[4] = {_mm_setr_ps(1, 0, 0, 0), _mm_setr_ps(0, 1, 0, 0), _mm_setr_ps(0, 0, 1, 0),
                       _mm_setr_ps(0, 0, 0, 1)};
    if (!EliminateColumn<0>(left, right) || !EliminateColumn<1>(left, right) || !EliminateColumn<2>(left, right) ||
        !EliminateColumn<3>(left, right))
    {
        out.SetZero();
        return false;
    }
    _MM_TRANSPOSE4_PS(right[0], right[1], right[2], right[3]);
    for (int c = 0; c < 4; ++c)
        _mm_storeu_ps(out.m_Data + c * 4, right[c]);
    return true;
}

bool Matrix4x4f::InvertAffine(Matrix4x4f& out) const
{
    // Rows of the 3x3 part (lane 3 holds the translation and is never used below).
    __m128 row0 = _mm_loadu_ps(m_Data), row1 = _mm_loadu_ps(m_Data + 4), row2 = _mm_loadu_ps(m_Data + 8),
           translation = _mm_loadu_ps(m_Data + 12);
    __m128 row3 = translation;
    _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
    const __m128 zero = _mm_setzero_ps();

    // The six triple products: positive (m0 m5 m10, m4 m9 m2, m8 m1 m6) and negative (-m0 m9 m6, -m4 m1 m10,
    // -m8 m5 m2), each multiplied left to right.
    const __m128 signs = _mm_set1_ps(-0.0f);
    const __m128 positiveTerms = _mm_mul_ps(_mm_mul_ps(row0, _mm_shuffle_ps(row1, row1, _MM_SHUFFLE(3, 0, 2, 1))),
                                            _mm_shuffle_ps(row2, row2, _MM_SHUFFLE(3, 1, 0, 2)));
    const __m128 negativeTerms =
        _mm_mul_ps(_mm_mul_ps(_mm_xor_ps(row0, signs), _mm_shuffle_ps(row1, row1, _MM_SHUFFLE(3, 1, 0, 2))),
                   _mm_shuffle_ps(row2, row2, _MM_SHUFFLE(3, 0, 2, 1)));
    // Positive and negative products are summed apart, which keeps the cancellation to one final addition. In
    // term order, each term goes to one sum and +0 to the other (masks rather than branches: the signs are data).
    // Both sums advance together in lanes 0 (positive) and 1 (negative).
    const __m128 pMask = _mm_cmpge_ps(positiveTerms, zero), nMask = _mm_cmpge_ps(negativeTerms, zero);
    const __m128 pSplit0 = _mm_unpacklo_ps(_mm_and_ps(pMask, positiveTerms), _mm_andnot_ps(pMask, positiveTerms));
    const __m128 pSplit1 = _mm_unpackhi_ps(_mm_and_ps(pMask, positiveTerms), _mm_andnot_ps(pMask, positiveTerms));
    const __m128 nSplit0 = _mm_unpacklo_ps(_mm_and_ps(nMask, negativeTerms), _mm_andnot_ps(nMask, negativeTerms));
    const __m128 nSplit1 = _mm_unpackhi_ps(_mm_and_ps(nMask, negativeTerms), _mm_andnot_ps(nMask, negativeTerms));
    __m128 sums = _mm_add_ps(zero, pSplit0);
    sums = _mm_add_ps(sums, _mm_movehl_ps(pSplit0, pSplit0));
    sums = _mm_add_ps(sums, pSplit1);
    sums = _mm_add_ps(sums, nSplit0);
    sums = _mm_add_ps(sums, _mm_movehl_ps(nSplit0, nSplit0));
    sums = _mm_add_ps(sums, nSplit1);
    const float det = _mm_cvtss_f32(_mm_add_ss(sums, _mm_movehdup_ps(sums)));
    const float detSquared = det * det;
    if (static_cast<double>(detSquared) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    // Columns of the adjugate from 2x2 minors, e.g. column 0 = (m5 m10 - m6 m9, -(m1 m10 - m2 m9), m1 m6 - m2 m5),
    // each divided by det.
    const __m128 x0 = _mm_shuffle_ps(row0, row0, _MM_SHUFFLE(0, 0, 0, 1)); // (m4, m0, m0)
    const __m128 x1 = _mm_shuffle_ps(row0, row0, _MM_SHUFFLE(1, 1, 2, 2)); // (m8, m8, m4)
    const __m128 y0 = _mm_shuffle_ps(row1, row1, _MM_SHUFFLE(0, 0, 0, 1)); // (m5, m1, m1)
    const __m128 y1 = _mm_shuffle_ps(row1, row1, _MM_SHUFFLE(1, 1, 2, 2)); // (m9, m9, m5)
    const __m128 z0 = _mm_shuffle_ps(row2, row2, _MM_SHUFFLE(0, 0, 0, 1)); // (m6, m2, m2)
    const __m128 z1 = _mm_shuffle_ps(row2, row2, _MM_SHUFFLE(1, 1, 2, 2)); // (m10, m10, m6)
    const __m128 negateMiddle = _mm_setr_ps(0.0f, -0.0f, 0.0f, 0.0f);
    const __m128 negateOuter = _mm_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f);
    const __m128 d = _mm_set1_ps(det);
    __m128 c0 = _mm_div_ps(_mm_xor_ps(_mm_sub_ps(_mm_mul_ps(y0, z1), _mm_mul_ps(z0, y1)), negateMiddle), d);
    __m128 c1 = _mm_div_ps(_mm_xor_ps(_mm_sub_ps(_mm_mul_ps(x0, z1), _mm_mul_ps(z0, x1)), negateOuter), d);
    __m128 c2 = _mm_div_ps(_mm_xor_ps(_mm_sub_ps(_mm_mul_ps(x0, y1), _mm_mul_ps(y0, x1)), negateMiddle), d);
    // Translation -(inverse 3x3 * t), each row ((r0 tx + r1 ty) + r2 tz).
    __m128 t = _mm_add_ps(_mm_mul_ps(c0, _mm_shuffle_ps(translation, translation, _MM_SHUFFLE(0, 0, 0, 0))),
                          _mm_mul_ps(c1, _mm_shuffle_ps(translation, translation, _MM_SHUFFLE(1, 1, 1, 1))));
    t = _mm_add_ps(t, _mm_mul_ps(c2, _mm_shuffle_ps(translation, translation, _MM_SHUFFLE(2, 2, 2, 2))));
    t = _mm_xor_ps(t, signs);
    // Row 3 is (0, 0, 0, 1).
    c0 = _mm_blend_ps(c0, zero, 0x8);
    c1 = _mm_blend_ps(c1, zero, 0x8);
    c2 = _mm_blend_ps(c2, zero, 0x8);
    t = _mm_blend_ps(t, _mm_set1_ps(1.0f), 0x8);
    _mm_storeu_ps(out.m_Data, c0);
    _mm_storeu_ps(out.m_Data + 4, c1);
    _mm_storeu_ps(out.m_Data + 8, c2);
    _mm_storeu_ps(out.m_Data + 12, t);
    return true;
}

void Matrix4x4f::AdjustDepthRange(float zNear, float zFar)
{
    if (m_Data[3] == 0.0f && m_Data[7] == 0.0f && m_Data[11] == 0.0f && m_Data[15] == 1.0f)
    {
        m_Data[10] = -2.0f / (zFar - zNear);
        m_Data[14] = -(zFar + zNear) / (zFar - zNear);
    }
    else
    {
        m_Data[10] = -(zFar + zNear) / (zFar - zNear);
        m_Data[14] = -2.0f * zFar * zNear / (zFar - zNear);
    }
}

float Matrix4x4f::GetDeterminant() const
{
    double e[16];
    for (int i = 0; i < 16; ++i)
        e[i] = m_Data[i];
    auto at = [&e](int r, int c) { return e[c * 4 + r]; };
    // Cofactor expansion along row 0 with 2x2 minors of rows 2 and 3.
    const double s0 = at(2, 0) * at(3, 1) - at(3, 0) * at(2, 1);
    const double s1 = at(2, 0) * at(3, 2) - at(3, 0) * at(2, 2);
    const double s2 = at(2, 0) * at(3, 3) - at(3, 0) * at(2, 3);
    const double s3 = at(2, 1) * at(3, 2) - at(3, 1) * at(2, 2);
    const double s4 = at(2, 1) * at(3, 3) - at(3, 1) * at(2, 3);
    const double s5 = at(2, 2) * at(3, 3) - at(3, 2) * at(2, 3);
    const double c0 = at(1, 1) * s5 - at(1, 2) * s4 + at(1, 3) * s3;
    const double c1 = at(1, 0) * s5 - at(1, 2) * s2 + at(1, 3) * s1;
    const double c2 = at(1, 0) * s4 - at(1, 1) * s2 + at(1, 3) * s0;
    const double c3 = at(1, 0) * s3 - at(1, 1) * s1 + at(1, 2) * s0;
    return static_cast<float>(at(0, 0) * c0 - at(0, 1) * c1 + at(0, 2) * c2 - at(0, 3) * c3);
}

namespace
{
// Reciprocal square root from the processor's estimate and one Newton step.
float ReciprocalSqrtRefined(float a)
{
    float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(a))) * 0.9999998f;
    r = std::fmin(r, FLT_MAX);
    return r * 0.5f * (3.0000002f - a * r * r);
}

float Det3(const Vector3f& c0, const Vector3f& c1, const Vector3f& c2) { return Dot(Cross(c0, c1), c2); }
} // namespace

Quaternionf Matrix4x4f::GetRotation() const
{
    Vector3f c[3] = {GetAxisX(), GetAxisY(), GetAxisZ()};
    float det = Det3(c[0], c[1], c[2]);
    bool usable = std::fabs(1.0f - det) < 1e-6f;
    if (!usable && std::fabs(det) > 1e-6f)
    {
        Vector3f n[3];
        for (int i = 0; i < 3; ++i)
            n[i] = c[i] * ReciprocalSqrtRefined(SqrMagnitude(c[i]));
        det = Det3(n[0], n[1], n[2]);
        if (std::fabs(1.0f - det) < 1e-6f)
        {
            usable = true;
            for (int i = 0; i < 3; ++i)
                c[i] = n[i];
        }
    }
    Matrix3x3 m;
    if (!usable)
    {
        const float columns[3][4] = {{c[0].x, c[0].y, c[0].z, 0.0f}, {c[1].x, c[1].y, c[1].z, 0.0f},
                                     {c[2].x, c[2].y, c[2].z, 0.0f}};
        QuaternionToMatrix3x3(NearestRotationQuaternion(columns), m);
    }
    else
        m.SetAxes(c[0], c[1], c[2]);
    Quaternionf q;
    Matrix3x3ToQuaternion(m, q);
    return q;
}

Vector3f Matrix4x4f::GetLossyScale() const
{
    Vector3f s(Magnitude(GetAxisX()), Magnitude(GetAxisY()), Magnitude(GetAxisZ()));
    Matrix3x3 m;
    m.FromMatrix4x4(*this);
    if (m.GetDeterminant() < 0.0f)
        s.x = -s.x;
    return s;
}

float Matrix4x4f::GetAxisXLength() const { return Magnitude(GetAxisX()); }

int Matrix4x4f::GetScaleKind(float epsilon) const
{
    const float lengths[3] = {SqrMagnitude(GetAxisX()), SqrMagnitude(GetAxisY()), SqrMagnitude(GetAxisZ())};
    const float minimum = std::fmin(lengths[0], std::fmin(lengths[1], lengths[2]));
    const float maximum = std::fmax(lengths[0], std::fmax(lengths[1], lengths[2]));
    if (minimum >= 1.0f - epsilon && maximum <= 1.0f + epsilon)
        return 0;
    if (minimum == 0.0f)
        return 2;
    if (std::sqrt(maximum) / std::sqrt(minimum) < 1.0f + epsilon)
        return 1;
    return 2;
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    for (int i = 0; i < 16; ++i)
    {
        const float expected = (i % 5 == 0) ? 1.0f : 0.0f;
        if (!(std::fabs(m_Data[i] - expected) <= epsilon))
            return false;
    }
    return true;
}

bool Matrix4x4f::ApproximatelyEqual(const Matrix4x4f& other, float epsilon) const
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(m_Data[i] - other.m_Data[i]) <= epsilon))
            return false;
    return true;
}

bool Matrix4x4f::ValidTRS() const
{
    return m_Data[3] == 0.0f && m_Data[7] == 0.0f && m_Data[11] == 0.0f && std::fabs(m_Data[15]) == 1.0f;
}

FrustumPlanes DecomposeProjection(const Matrix4x4f& m)
{
    FrustumPlanes p;
    if (m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f)
    {
        p.zNear = (m[14] + 1.0f) / m[10];
        p.zFar = (m[14] - 1.0f) / m[10];
        p.left = (-1.0f - m[12]) / m[0];
        p.right = (1.0f - m[12]) / m[0];
        p.bottom = (-1.0f - m[13]) / m[5];
        p.top = (1.0f - m[13]) / m[5];
    }
    else
    {
        p.zNear = m[14] / (m[10] - 1.0f);
        p.zFar = m[14] / (m[10] + 1.0f);
        p.left = p.zNear * (m[8] - 1.0f) / m[0];
        p.right = p.zNear * (m[8] + 1.0f) / m[0];
        p.bottom = p.zNear * (m[9] - 1.0f) / m[5];
        p.top = p.zNear * (m[9] + 1.0f) / m[5];
    }
    return p;
}

namespace
{
inline __m128 LoadVector3(const float* p)
{
    // Three floats without reading past them: x, y in the low half (one unaligned 8-byte load), z in lane 2.
    int64_t xy;
    std::memcpy(&xy, p, sizeof(xy));
    return _mm_movelh_ps(_mm_castsi128_ps(_mm_cvtsi64_si128(xy)), _mm_load_ss(p + 2));
}

inline void StoreVector3(float* p, __m128 v)
{
    const int64_t xy = _mm_cvtsi128_si64(_mm_castps_si128(v));
    std::memcpy(p, &xy, sizeof(xy));
    _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
}

// ((c0 * x + c1 * y) + c2 * z) [+ c3], the same arithmetic as the scalar MultiplyPoint3.
template <bool kPoint>
inline __m128 TransformOne(__m128 c0, __m128 c1, __m128 c2, __m128 c3, __m128 v)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(c0, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0))),
                          _mm_mul_ps(c1, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))));
    r = _mm_add_ps(r, _mm_mul_ps(c2, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))));
    if constexpr (kPoint)
        r = _mm_add_ps(r, c3);
    return r;
}

// The inverse of the x/y/z lane split of four points: x, y and z (lanes holding points 0, 3, 2, 1) back to three
// packed Vector3f (x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3).
inline void Interleave(__m128 x, __m128 y, __m128 z, __m128& a, __m128& b, __m128& c)
{
    const __m128 yMixed = _mm_shuffle_ps(y, y, _MM_SHUFFLE(2, 1, 0, 3)); // y1 y0 y3 y2
    const __m128 zMixed = _mm_shuffle_ps(z, z, _MM_SHUFFLE(1, 0, 3, 2)); // z2 z1 z0 z3
    a = _mm_blend_ps(_mm_blend_ps(x, yMixed, 0x2), zMixed, 0x4);          // x0 y0 z0 x1
    b = _mm_blend_ps(_mm_blend_ps(x, yMixed, 0x9), zMixed, 0x2);          // y1 z1 x2 y2
    c = _mm_blend_ps(_mm_blend_ps(x, yMixed, 0x4), zMixed, 0x9);          // z2 x3 y3 z3
}

// Packed arrays are transformed in place in their interleaved layout: four points are three vectors
// (x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3), and output vector k mixes the rows in the pattern (k, k+1, k+2, k)
// mod 3, so each matrix column is held in those three lane orders. Each output lane is
// ((m(r,0) x + m(r,1) y) + m(r,2) z) [+ m(r,3)], the order of the scalar transform.
struct PackedLanes
{
    __m128 column[4][3]; // column c in row pattern k
    explicit PackedLanes(const Matrix4x4f& m)
    {
        for (int c = 0; c < 4; ++c)
        {
            const __m128 v = _mm_loadu_ps(m.m_Data + c * 4);
            column[c][0] = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 2, 1, 0));
            column[c][1] = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 2, 1));
            column[c][2] = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 1, 0, 2));
        }
    }
};

template <bool kPoint>
inline __m128 CombinePacked(const PackedLanes& l, int k, __m128 x, __m128 y, __m128 z)
{
    __m128 r = _mm_add_ps(_mm_mul_ps(l.column[0][k], x), _mm_mul_ps(l.column[1][k], y));
    r = _mm_add_ps(r, _mm_mul_ps(l.column[2][k], z));
    if constexpr (kPoint)
        r = _mm_add_ps(r, l.column[3][k]);
    return r;
}

template <bool kPoint>
inline void TransformPackedFour(const PackedLanes& l, const float* in, float* out)
{
    const __m128 a = _mm_loadu_ps(in), b = _mm_loadu_ps(in + 4), c = _mm_loadu_ps(in + 8);
    const __m128i ai = _mm_castps_si128(a), bi = _mm_castps_si128(b), ci = _mm_castps_si128(c);
    // Output 0 (x0 y0 z0 x1): inputs of points 0, 0, 0, 1.
    const __m128 yz0 = _mm_castsi128_ps(_mm_alignr_epi8(bi, ai, 4)); // y0 z0 x1 y1
    const __m128 z01 = _mm_castsi128_ps(_mm_alignr_epi8(bi, ai, 8)); // z0 x1 y1 z1
    const __m128 o0 = CombinePacked<kPoint>(l, 0, _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 0, 0)),
                                            _mm_shuffle_ps(yz0, yz0, _MM_SHUFFLE(3, 0, 0, 0)),
                                            _mm_shuffle_ps(z01, z01, _MM_SHUFFLE(3, 0, 0, 0)));
    // Output 1 (y1 z1 x2 y2): points 1, 1, 2, 2.
    const __m128 o1 = CombinePacked<kPoint>(l, 1, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 2, 3, 3)),
                                            _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 0, 0)),
                                            _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 0, 1, 1)));
    // Output 2 (z2 x3 y3 z3): points 2, 3, 3, 3.
    const __m128 x23 = _mm_castsi128_ps(_mm_alignr_epi8(ci, bi, 8));  // x2 y2 z2 x3
    const __m128 y23 = _mm_castsi128_ps(_mm_alignr_epi8(ci, bi, 12)); // y2 z2 x3 y3
    const __m128 o2 = CombinePacked<kPoint>(l, 2, _mm_shuffle_ps(x23, x23, _MM_SHUFFLE(3, 3, 3, 0)),
                                            _mm_shuffle_ps(y23, y23, _MM_SHUFFLE(3, 3, 3, 0)),
                                            _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 3, 0)));
    // All four points are read before any is written, so in and out may be the same array.
    _mm_storeu_ps(out, o0);
    _mm_storeu_ps(out + 4, o1);
    _mm_storeu_ps(out + 8, o2);
}

// Four points at once in x/y/z lanes: out.x = ((m0 x + m4 y) + m8 z) + m12, the order of the scalar transform.
struct MatrixLanes
{
    __m128 m[12];
    explicit MatrixLanes(const Matrix4x4f& matrix)
    {
        for (int i = 0; i < 12; ++i)
            m[i] = _mm_set1_ps(matrix.m_Data[(i / 3) * 4 + i % 3]); // columns 0-3, rows 0-2
    }
};

template <bool kPoint>
inline void TransformFour(const MatrixLanes& l, __m128& x, __m128& y, __m128& z)
{
    __m128 r[3];
    for (int row = 0; row < 3; ++row)
    {
        __m128 v = _mm_add_ps(_mm_mul_ps(l.m[row], x), _mm_mul_ps(l.m[3 + row], y));
        v = _mm_add_ps(v, _mm_mul_ps(l.m[6 + row], z));
        if constexpr (kPoint)
            v = _mm_add_ps(v, l.m[9 + row]);
        r[row] = v;
    }
    x = r[0];
    y = r[1];
    z = r[2];
}

template <bool kPoint>
void TransformStrided(const Matrix4x4f& m, const void* in, ptrdiff_t inStride, void* out, ptrdiff_t outStride, int count)
{
    const __m128 c0 = _mm_loadu_ps(m.m_Data), c1 = _mm_loadu_ps(m.m_Data + 4), c2 = _mm_loadu_ps(m.m_Data + 8),
                 c3 = _mm_loadu_ps(m.m_Data + 12);
    const char* src = static_cast<const char*>(in);
    char* dst = static_cast<char*>(out);
    int i = 0;
    if (inStride == static_cast<ptrdiff_t>(sizeof(Vector3f)) && outStride == inStride)
    {
        const PackedLanes lanes(m);
        for (; i + 4 <= count; i += 4, src += 48, dst += 48)
            TransformPackedFour<kPoint>(lanes, reinterpret_cast<const float*>(src), reinterpret_cast<float*>(dst));
    }
    else
    {
        const MatrixLanes lanes(m);
        for (; i + 4 <= count; i += 4, src += 4 * inStride, dst += 4 * outStride)
        {
            float v[12];
            for (int k = 0; k < 4; ++k)
                std::memcpy(v + 3 * k, src + k * inStride, 3 * sizeof(float));
            // Lanes in the order Interleave expects: points 0, 3, 2, 1.
            __m128 x = _mm_setr_ps(v[0], v[9], v[6], v[3]), y = _mm_setr_ps(v[1], v[10], v[7], v[4]),
                   z = _mm_setr_ps(v[2], v[11], v[8], v[5]), a, b, c;
            TransformFour<kPoint>(lanes, x, y, z);
            Interleave(x, y, z, a, b, c);
            _mm_storeu_ps(v, a);
            _mm_storeu_ps(v + 4, b);
            _mm_storeu_ps(v + 8, c);
            for (int k = 0; k < 4; ++k)
                std::memcpy(dst + k * outStride, v + 3 * k, 3 * sizeof(float));
        }
    }
    for (; i < count; ++i, src += inStride, dst += outStride)
    {
        const __m128 v = LoadVector3(reinterpret_cast<const float*>(src));
        StoreVector3(reinterpret_cast<float*>(dst), TransformOne<kPoint>(c0, c1, c2, c3, v));
    }
}
} // namespace

void Matrix4x4f::TransformPoints3x4(const Vector3f* in, Vector3f* out, int count) const
{
    TransformStrided<true>(*this, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void Matrix4x4f::TransformPointsStrided3x4(const void* in, int inStride, void* out, int outStride, int count) const
{
    TransformStrided<true>(*this, in, static_cast<ptrdiff_t>(inStride), out, static_cast<ptrdiff_t>(outStride), count);
}

void TransformDirectionsPacked3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformStrided<false>(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformDirections3x3(const Matrix4x4f& m, const void* in, int inStride, void* out, int outStride, int count)
{
    TransformStrided<false>(m, in, static_cast<ptrdiff_t>(inStride), out, static_cast<ptrdiff_t>(outStride), count);
}

Matrix4x4f LookAtMatrix(const Vector3f& eye, const Vector3f& target, const Vector3f& up)
{
    // A rejected (non-finite) look rotation leaves the identity in place.
    Matrix3x3 rotation = Matrix3x3::Identity();
    LookRotationToMatrix3x3(target - eye, up, rotation);
    Matrix4x4f result;
    result.SetFromMatrix3x3(rotation);
    result.SetPosition(eye);
    return result;
}
