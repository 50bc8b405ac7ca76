// Polynomial Euler extraction. The arithmetic is scalar here; each step mirrors one four-lane operation and
// uses the processor's reciprocal and reciprocal-square-root estimates with the same Newton refinement.
#include "Runtime/Math/QuaternionToEulerSimd.h"

#include <immintrin.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
const float kGimbalThreshold = 0.99999595f; // bits 0x3F7FFFBC
const float kRadToDeg = 57.29578f;

bool SignBit(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    return (bits >> 31) != 0;
}

float AtanPolynomial(float z)
{
    const float z2 = z * z;
    float p = 0.007862508f;
    p = p * z2 - 0.037013143f;
    p = p * z2 + 0.08387136f;
    p = p * z2 - 0.13487266f;
    p = p * z2 + 0.19881524f;
    p = p * z2 - 0.3332646f;
    p = p * z2 + 0.99999946f;
    return z * p;
}

// atan of a non-negative q, folding q > 1 through the refined reciprocal.
float AtanPositive(float q)
{
    if (q > 1.0f)
    {
        const float r0 = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(q)));
        const float r1 = (2.0000005f - q * r0) * r0;
        const float r2 = (2.0f - q * r1) * r1;
        const float reciprocal = std::isnan(r2) ? r0 : r2; // q = +inf gives 0
        return 1.5707964f - AtanPolynomial(reciprocal);
    }
    return AtanPolynomial(q);
}

float RsqrtRefined(float a)
{
    float k0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(a))) * 0.9999998f;
    k0 = std::fmin(k0, 3.4028235e38f);
    return k0 * 0.5f * (3.0000002f - a * k0 * k0);
}

float RoundHalfEven(float v) { return std::nearbyint(v); }

// For each order: which lane holds the arcsine angle.
const int kArcsineAxis[6] = {1, 2, 2, 0, 0, 1};
} // namespace

float PolynomialAtan2(float n, float d)
{
    const float q = std::fabs(n / d);
    float theta = AtanPositive(q);
    if (SignBit(d))
        theta = 3.1415927f - theta;
    return std::copysign(theta, n);
}

float PolynomialAsin(float s)
{
    const float a = 1.0f - s * s;
    const float k = RsqrtRefined(a);
    return std::copysign(AtanPositive(std::fabs(k * s)), s);
}

Vector4f QuaternionToEulerSimd(const Quaternionf& quat, int order)
{
    const float x = quat.x, y = quat.y, z = quat.z, w = quat.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const float m00 = ww + xx - yy - zz, m11 = ww - xx + yy - zz, m22 = ww - xx - yy + zz;
    const float m01 = 2.0f * (x * y - w * z), m10 = 2.0f * (x * y + w * z);
    const float m02 = 2.0f * (x * z + w * y), m20 = 2.0f * (x * z - w * y);
    const float m12 = 2.0f * (y * z - w * x), m21 = 2.0f * (y * z + w * x);

    float s;
    switch (order)
    {
        case 0: s = m20; break;
        case 1: s = m10; break;
        case 2: s = m01; break;
        case 3: s = m21; break;
        case 4: s = m12; break;
        case 5: s = m02; break;
        default: return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const bool regular = s * s < kGimbalThreshold;
    if (!regular)
        s = std::fmin(std::fmax(s, -1.0f), 1.0f);
    const float as = PolynomialAsin(s);
    if (regular)
    {
        switch (order)
        {
            case 0: return Vector4f(PolynomialAtan2(m21, m22), -as, PolynomialAtan2(m10, m00), 0.0f);
            case 1: return Vector4f(PolynomialAtan2(-m12, m11), PolynomialAtan2(-m20, m00), as, 0.0f);
            case 2: return Vector4f(PolynomialAtan2(m21, m11), PolynomialAtan2(m02, m00), -as, 0.0f);
            case 3: return Vector4f(as, PolynomialAtan2(-m20, m22), PolynomialAtan2(-m01, m11), 0.0f);
            case 4: return Vector4f(-as, PolynomialAtan2(m02, m22), PolynomialAtan2(m10, m11), 0.0f);
            default: return Vector4f(PolynomialAtan2(-m12, m22), as, PolynomialAtan2(-m01, m00), 0.0f);
        }
    }
    const float gx = PolynomialAtan2(8.0f * w * x * (yy + zz), 4.0f * (yy + zz) * (ww - xx));
    const float gy = PolynomialAtan2(8.0f * w * y * (xx + zz), 4.0f * (xx + zz) * (ww - yy));
    const float gz = PolynomialAtan2(8.0f * w * z * (xx + yy), 4.0f * (xx + yy) * (ww - zz));
    switch (order)
    {
        case 0: return Vector4f(gx, -as, 0.0f, 0.0f);
        case 1: return Vector4f(gx, 0.0f, as, 0.0f);
        case 2: return Vector4f(0.0f, gy, -as, 0.0f);
        case 3: return Vector4f(as, gy, 0.0f, 0.0f);
        case 4: return Vector4f(-as, 0.0f, gz, 0.0f);
        default: return Vector4f(0.0f, as, gz, 0.0f);
    }
}

Vector4f EulerClosestToReference(const Vector4f& e, const Vector4f& r, int order)
{
    if (order < 0 || order > 5)
        order = 0;
    Vector4f c, mirrored, f;
    for (int i = 0; i < 3; ++i)
    {
        c[i] = e[i] + 360.0f * RoundHalfEven((r[i] - e[i]) / 360.0f);
        mirrored[i] = i == kArcsineAxis[order] ? -(e[i] + 180.0f) : e[i] + 180.0f;
        f[i] = mirrored[i] + 360.0f * RoundHalfEven((r[i] - mirrored[i]) / 360.0f);
    }
    c.w = f.w = e.w;
    float dc = 0.0f, df = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        dc += (c[i] - r[i]) * (c[i] - r[i]);
        df += (f[i] - r[i]) * (f[i] - r[i]);
    }
    return dc < df ? c : f;
}

namespace
{
// sin(2 pi m) for m in [-0.25, 0.25].
float SinTurns(float m)
{
    const float m2 = m * m;
    return m * (6.283185f + m2 * (-41.34166f + m2 * (81.60182f + m2 * (-76.56862f + m2 * 39.657032f))));
}

Quaternionf ReferenceQuaternion(const Vector4f& r, int order)
{
    float sn[3], cs[3];
    for (int i = 0; i < 3; ++i)
    {
        const float h = r[i] * 0.017453292f * 0.5f * 0.15915494f; // half angle in turns
        const float u = h - 0.25f - RoundHalfEven(h - 0.25f);
        sn[i] = SinTurns(0.25f - std::fabs(u));
        const float v = h - RoundHalfEven(h);
        cs[i] = SinTurns(0.25f - std::fabs(v));
    }
    const Quaternionf qX(sn[0], 0.0f, 0.0f, cs[0]);
    const Quaternionf qY(0.0f, sn[1], 0.0f, cs[1]);
    const Quaternionf qZ(0.0f, 0.0f, sn[2], cs[2]);
    switch (order)
    {
        case 0: return (qZ * qY) * qX;
        case 1: return (qY * qZ) * qX;
        case 2: return (qX * qZ) * qY;
        case 3: return (qZ * qX) * qY;
        case 4: return (qY * qX) * qZ;
        default: return (qX * qY) * qZ;
    }
}
} // namespace

Vector4f QuaternionToEulerClosest(const Quaternionf& q, const Vector4f& reference, int order)
{
    Vector4f e = QuaternionToEulerSimd(q, order);
    for (int i = 0; i < 4; ++i)
        e[i] = RoundHalfEven(e[i] * kRadToDeg / 0.001f) * 0.001f;
    if (order < 0 || order > 5)
        return EulerClosestToReference(e, reference, order);
    Quaternionf p = Conjugate(q) * ReferenceQuaternion(reference, order);
    p = p * RsqrtRefined(SqrMagnitude(p));
    const float sine = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const float angle = 2.0f * PolynomialAsin(sine) * kRadToDeg;
    if (angle < 0.001f)
        return reference;
    return EulerClosestToReference(e, reference, order);
}
