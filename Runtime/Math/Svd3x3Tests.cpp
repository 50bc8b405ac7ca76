#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Svd3x3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Columns
{
    float c[3][4];
};

Columns Diagonal(float a, float b, float c)
{
    return Columns{{{a, 0, 0, 0}, {0, b, 0, 0}, {0, 0, c, 0}}};
}

Columns FromMatrix(const Matrix3x3& m)
{
    Columns r{};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r.c[c][row] = m.Get(row, c);
    return r;
}

void ExpectPseudoInverse(const Columns& in, const Columns& expected, float tolerance)
{
    float out[3][4];
    PseudoInverse3x3(in.c, out);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
        {
            EXPECT_FALSE(std::isnan(out[c][r]));
            EXPECT_NEAR(out[c][r], expected.c[c][r], tolerance) << "column " << c << " row " << r;
        }
}
} // namespace

// Built from reciprocal estimates: compared within a tolerance.
TEST(Svd3x3, PseudoInverseOfDiagonals)
{
    ExpectPseudoInverse(Diagonal(1, 1, 1), Diagonal(1, 1, 1), 1e-6f);
    ExpectPseudoInverse(Diagonal(2, 0, 0), Diagonal(0.5f, 0, 0), 1e-6f);
    ExpectPseudoInverse(Diagonal(1, 1, 1e-7f), Diagonal(1, 1, 0), 1e-6f);
    ExpectPseudoInverse(Diagonal(1e-7f, 1e-7f, 1e-7f), Diagonal(0, 0, 0), 0.0f);
    ExpectPseudoInverse(Diagonal(0, 0, 0), Diagonal(0, 0, 0), 0.0f);
    ExpectPseudoInverse(Diagonal(1, 1, -1), Diagonal(1, 1, -1), 1e-6f);
}

TEST(Svd3x3, PseudoInverseMatchesInverseForFullRank)
{
    Matrix3x3 m;
    m.SetRows(Vector3f(2, 1, 0), Vector3f(-1, 3, 0.5f), Vector3f(0.3f, 0, 1.5f));
    Matrix3x3 inverse = m;
    ASSERT_TRUE(inverse.Invert());
    ExpectPseudoInverse(FromMatrix(m), FromMatrix(inverse), 1e-4f);

    Matrix3x3 rotation;
    QuaternionToMatrix3x3(Normalize(Quaternionf(0.2f, -0.4f, 0.1f, 0.8f)), rotation);
    Matrix3x3 transposed = rotation;
    transposed.Transpose();
    ExpectPseudoInverse(FromMatrix(rotation), FromMatrix(transposed), 1e-5f);
}

TEST(Svd3x3, NearestRotation)
{
    const Quaternionf q = Normalize(Quaternionf(0.2f, -0.4f, 0.1f, 0.8f));
    Matrix3x3 rotation;
    QuaternionToMatrix3x3(q, rotation);
    EXPECT_NEAR(std::fabs(Dot(NearestRotationQuaternion(FromMatrix(rotation).c), q)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(NearestRotationQuaternion(Diagonal(1, 1, 1).c).w), 1.0f, 1e-6f);

    const Quaternionf reflection = NearestRotationQuaternion(Diagonal(1, 1, -1).c);
    EXPECT_NEAR(Magnitude(reflection), 1.0f, 1e-5f);
    const Quaternionf zero = NearestRotationQuaternion(Diagonal(0, 0, 0).c);
    EXPECT_NEAR(Magnitude(zero), 1.0f, 1e-5f);

    // A scaled rotation gives back the rotation.
    Matrix3x3 scaled = rotation;
    scaled.ScaleColumns(Vector3f(2, 3, 0.5f));
    EXPECT_NEAR(std::fabs(Dot(NearestRotationQuaternion(FromMatrix(scaled).c), q)), 1.0f, 1e-4f);
}
