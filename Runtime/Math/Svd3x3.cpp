// Singular value decomposition of 3x3 matrices: five fixed sweeps of approximate Jacobi rotations on A^T A,
// a sort of the columns of A V by length, then a Givens QR of A V giving U and the diagonal Sigma.
#include "Runtime/Math/Svd3x3.h"

#include <immintrin.h>

#include <cfloat>
#include <cmath>

namespace
{
const float kGamma = 5.8284273f;        // 3 + 2 sqrt(2)
const float kCosPiOver8 = 0.9238795f;
const float kSinPiOver8 = 0.38268343f;
const float kSqrtHalf = 0.70710677f;
const float kQrGuard = 1e-15f;
const float kInvertThreshold = 1e-6f;
const int kSweeps = 5;

struct Mat3
{
    float e[3][3]; // e[row][column]
};

// k0 = min(0.9999998 * rsqrt estimate, FLT_MAX), one Newton step.
float ReciprocalSqrtRefined(float squaredLength)
{
    float k0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(squaredLength))) * 0.9999998f;
    k0 = std::fmin(k0, FLT_MAX);
    return k0 * 0.5f * (3.0000002f - squaredLength * k0 * k0);
}

void NormalizePair(float& ch, float& sh)
{
    const float k = ReciprocalSqrtRefined(ch * ch + sh * sh);
    ch *= k;
    sh *= k;
}

float ReciprocalRefined(float v)
{
    const float r0 = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(v)));
    const float r1 = (2.0000005f - v * r0) * r0;
    const float r2 = (2.0f - v * r1) * r1;
    return std::isnan(r2) ? r0 : r2;
}

Mat3 ToMatrix(const Quaternionf& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat3 m;
    m.e[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m.e[1][0] = 2.0f * (x * y + w * z);
    m.e[2][0] = 2.0f * (x * z - w * y);
    m.e[0][1] = 2.0f * (x * y - w * z);
    m.e[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m.e[2][1] = 2.0f * (y * z + w * x);
    m.e[0][2] = 2.0f * (x * z + w * y);
    m.e[1][2] = 2.0f * (y * z - w * x);
    m.e[2][2] = 1.0f - 2.0f * (x * x + y * y);
    return m;
}

Mat3 Multiply(const Mat3& a, const Mat3& b)
{
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.e[i][j] = a.e[i][0] * b.e[0][j] + a.e[i][1] * b.e[1][j] + a.e[i][2] * b.e[2][j];
    return r;
}

Mat3 MultiplyTransposeLeft(const Mat3& a, const Mat3& b) // a^T * b
{
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.e[i][j] = a.e[0][i] * b.e[0][j] + a.e[1][i] * b.e[1][j] + a.e[2][i] * b.e[2][j];
    return r;
}

Quaternionf AxisQuaternion(int axis, float ch, float sh)
{
    Quaternionf q(0.0f, 0.0f, 0.0f, ch);
    q[axis] = sh;
    return q;
}

struct Decomposition
{
    Quaternionf u, v;
    float sigma[3];
};

Decomposition Decompose(const float columns[3][4])
{
    Mat3 a;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            a.e[r][c] = columns[c][r];

    // Jacobi sweeps on the symmetric S = A^T A; each rotation is a quaternion about the axis normal to its pair.
    Mat3 s = MultiplyTransposeLeft(a, a);
    Quaternionf v = Quaternionf::identity();
    static const int kPairs[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}; // p, q, axis
    for (int sweep = 0; sweep < kSweeps; ++sweep)
    {
        for (int pair = 0; pair < 3; ++pair)
        {
            const int p = kPairs[pair][0], q = kPairs[pair][1], axis = kPairs[pair][2];
            float ch = 2.0f * (s.e[p][p] - s.e[q][q]);
            float sh = s.e[p][q];
            // A (ch, sh) pair whose squares are subnormal cannot be normalised by the reciprocal square-root
            // estimate (it reads them as zero and the Newton step gives inf or NaN); such a pair takes the
            // fall-back rotation, as it would with flush-to-zero arithmetic.
            const float chSquared = ch * ch;
            if (!(kGamma * sh * sh < chSquared) || chSquared < FLT_MIN)
            {
                ch = kCosPiOver8;
                sh = kSinPiOver8;
            }
            NormalizePair(ch, sh);
            const Quaternionf rotation = AxisQuaternion(axis, ch, sh);
            v = v * rotation;
            if (sweep == kSweeps - 1 && pair == 2)
                break; // S is not needed after the last rotation
            const Mat3 qm = ToMatrix(rotation);
            s = Multiply(MultiplyTransposeLeft(qm, s), qm);
        }
    }

    // B = A V, columns sorted by descending squared length; each swap turns V a quarter so A = B V^T holds.
    Mat3 b = Multiply(a, ToMatrix(v));
    float rho[3];
    for (int c = 0; c < 3; ++c)
        rho[c] = b.e[0][c] * b.e[0][c] + b.e[1][c] * b.e[1][c] + b.e[2][c] * b.e[2][c];
    auto swapColumns = [&b, &rho](int i, int j) {
        for (int r = 0; r < 3; ++r)
        {
            const float old = b.e[r][i];
            b.e[r][i] = b.e[r][j];
            b.e[r][j] = -old;
        }
        const float t = rho[i];
        rho[i] = rho[j];
        rho[j] = t;
    };
    if (rho[0] < rho[1])
    {
        swapColumns(0, 1);
        v = v * Quaternionf(0.0f, 0.0f, kSqrtHalf, kSqrtHalf);
    }
    if (rho[0] < rho[2])
    {
        swapColumns(0, 2);
        v = v * Quaternionf(0.0f, -kSqrtHalf, 0.0f, kSqrtHalf);
    }
    if (rho[1] < rho[2])
    {
        swapColumns(1, 2);
        v = v * Quaternionf(kSqrtHalf, 0.0f, 0.0f, kSqrtHalf);
    }

    // Givens QR: B becomes upper triangular; the guard keeps every pair non-zero, so no NaN appears.
    Quaternionf u = Quaternionf::identity();
    static const int kGivens[3][4] = {{0, 1, 2, 1}, {0, 2, 1, -1}, {1, 2, 0, 1}}; // p, q, axis, sign of sh
    for (const auto& g : kGivens)
    {
        const int p = g[0], q = g[1], axis = g[2];
        const float a1 = b.e[p][p], a2 = b.e[q][p];
        const float r = std::sqrt(a1 * a1 + a2 * a2);
        float sh = r > kQrGuard ? a2 : 0.0f;
        float ch = std::fabs(a1) + std::fmax(r, kQrGuard);
        if (a1 < 0.0f)
        {
            const float t = ch;
            ch = sh;
            sh = t;
        }
        NormalizePair(ch, sh);
        const Quaternionf rotation = AxisQuaternion(axis, ch, g[3] > 0 ? sh : -sh);
        b = MultiplyTransposeLeft(ToMatrix(rotation), b);
        u = u * rotation;
    }

    Decomposition d;
    d.u = u;
    d.v = v;
    for (int i = 0; i < 3; ++i)
        d.sigma[i] = b.e[i][i];
    return d;
}
} // namespace

void PseudoInverse3x3(const float columns[3][4], float out[3][4])
{
    const Decomposition d = Decompose(columns);
    float tau[3];
    for (int i = 0; i < 3; ++i)
        tau[i] = std::fabs(d.sigma[i]) < kInvertThreshold ? 0.0f : ReciprocalRefined(d.sigma[i]);
    const Mat3 u = ToMatrix(d.u), v = ToMatrix(d.v);
    // (V diag(tau) U^T)(r, c) = sum_k V(r, k) tau_k U(c, k)
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            out[c][r] = v.e[r][0] * tau[0] * u.e[c][0] + v.e[r][1] * tau[1] * u.e[c][1] + v.e[r][2] * tau[2] * u.e[c][2];
        out[c][3] = 0.0f;
    }
}

Quaternionf NearestRotationQuaternion(const float columns[3][4])
{
    const Decomposition d = Decompose(columns);
    return d.u * Conjugate(d.v);
}
