// Frustum corners, slices and slice spheres.
#include "Runtime/Geometry/FrustumCorners.h"

#include <cmath>

namespace
{
const float kCornerSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// Determinant of the 4x4 matrix whose row r is rows[r].
float Determinant(const float rows[4][4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m.GetDeterminant();
}
} // namespace

void ExtractFrustumCorners(const Matrix4x4f& m, FrustumCorners& out)
{
    for (int i = 0; i < 8; ++i)
    {
        const float s[4] = {kCornerSigns[i][0], kCornerSigns[i][1], kCornerSigns[i][2], 1.0f};
        float row[4];
        for (int r = 0; r < 4; ++r)
            row[r] = m.Get(r, 0) * s[0] + m.Get(r, 1) * s[1] + m.Get(r, 2) * s[2] + m.Get(r, 3) * s[3];
        if (std::fabs(row[3]) > 1e-7f)
            out[i] = Vector3f(row[0] / row[3], row[1] / row[3], row[2] / row[3]);
        else
            out[i] = Vector3f::zero;
    }
}

void GetFrustumSliceCorners(const FrustumCorners& source, float t0, float t1, FrustumCorners& out)
{
    FrustumCorners result;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& nearCorner = source[i];
        const Vector3f& farCorner = source[i + 4];
        result[i] = nearCorner * (1.0f - t0) + farCorner * t0;
        result[i + 4] = nearCorner * (1.0f - t1) + farCorner * t1;
    }
    out = result;
}

void CalculateCircumsphere(const Vector3f points[4], Vector3f& outCenter, float& outRadius)
{
    float rowsA[4][4], rowsX[4][4], rowsY[4][4], rowsZ[4][4], rowsC[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& p = points[i];
        const float sq = SqrMagnitude(p);
        const float a[4] = {p.x, p.y, p.z, 1.0f};
        const float x[4] = {sq, p.y, p.z, 1.0f};
        const float y[4] = {p.x, sq, p.z, 1.0f};
        const float z[4] = {p.x, p.y, sq, 1.0f};
        const float c[4] = {sq, p.x, p.y, p.z};
        for (int k = 0; k < 4; ++k)
        {
            rowsA[i][k] = a[k];
            rowsX[i][k] = x[k];
            rowsY[i][k] = y[k];
            rowsZ[i][k] = z[k];
            rowsC[i][k] = c[k];
        }
    }
    const double a = Determinant(rowsA);
    const float dx = Determinant(rowsX), dy = Determinant(rowsY), dz = Determinant(rowsZ);
    const float c = Determinant(rowsC);
    const Vector3f center(static_cast<float>(dx * 0.5 / a), static_cast<float>(dy * 0.5 / a),
                          static_cast<float>(dz * 0.5 / a));
    outCenter = center;
    outRadius = std::sqrt(SqrMagnitude(center) - static_cast<float>(c / a));
}

void CalculateFrustumSliceSphere(const FrustumCorners& corners, Vector3f& outCenter, float& outRadius)
{
    Vector3f center = (corners[5] + corners[7]) * 0.5f;
    float r2 = SqrMagnitude(center - corners[5]);
    if (SqrMagnitude(corners[0] - center) <= r2 && SqrMagnitude(corners[3] - center) <= r2)
    {
        outCenter = center;
        outRadius = std::sqrt(r2);
        return;
    }
    center = (corners[0] + corners[3]) * 0.5f;
    r2 = SqrMagnitude(center - corners[0]);
    if (SqrMagnitude(corners[5] - center) <= r2 && SqrMagnitude(corners[7] - center) <= r2)
    {
        outCenter = center;
        outRadius = std::sqrt(r2);
        return;
    }
    const Vector3f points[4] = {corners[0], corners[3], corners[5], corners[7]};
    CalculateCircumsphere(points, outCenter, outRadius);
}
