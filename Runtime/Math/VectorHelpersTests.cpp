#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VectorHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VectorHelpers, OrthoNormalizeDegenerateInput)
{
    Vector3f normal(0, 0, 0), tangent(0, 3, 0);
    OrthoNormalize2(normal, tangent);
    EXPECT_EQ(normal, Vector3f(1, 0, 0));
    EXPECT_EQ(tangent, Vector3f(0, 1, 0));

    normal = Vector3f(0, 0, 2);
    tangent = Vector3f(0, 0, 5); // parallel
    OrthoNormalize2(normal, tangent);
    EXPECT_EQ(tangent, OrthoNormalVector(Vector3f(0, 0, 1)));

    Vector3f n(1, 1, 0), t(2, 2, 0), b(3, 3, 0);
    OrthoNormalize3(n, t, b);
    EXPECT_NEAR(Dot(n, t), 0.0f, 1e-6f);
    const Vector3f cross = Cross(n, t);
    EXPECT_NEAR(b.x, cross.x, 1e-6f);
    EXPECT_NEAR(b.y, cross.y, 1e-6f);
    EXPECT_NEAR(b.z, cross.z, 1e-6f);

    Vector3f u(2, 0, 0), v(1, 1, 0), w(1, 1, 1);
    OrthoNormalizeFast(u, v, w);
    EXPECT_EQ(w, Vector3f(0, 0, 1));
}

TEST(VectorHelpers, NormalizeRobust)
{
    struct Case
    {
        Vector3f in;
        Vector3f expected;
        float reciprocal;
    };
    const Case cases[] = {
        {{1e30f, 1e30f, 0}, {0.70710677f, 0.70710677f, 0}, 0.70710677f / 1e30f},
        {{0.000005f, 0, 0}, {0, 1, 0}, 0.0f},
        {{-2, 0, 0}, {-1, 0, 0}, 0.5f},
        {{0, 3, 4}, {0, 0.6f, 0.8f}, 0.2f},
    };
    for (const Case& c : cases)
    {
        float reciprocal = -1.0f;
        const Vector3f r = NormalizeRobust(c.in, reciprocal, 0.00001f);
        EXPECT_NEAR(r.x, c.expected.x, 1e-7f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-7f);
        EXPECT_NEAR(r.z, c.expected.z, 1e-7f);
        EXPECT_NEAR(reciprocal, c.reciprocal, c.reciprocal * 1e-6f);
    }
    EXPECT_EQ(NormalizeRobustSimple(Vector3f(0, 0, -1e-20f)), Vector3f(0, 1, 0));
}

TEST(VectorHelpers, MoveRotateAndSlerp)
{
    EXPECT_EQ(MoveTowards(Vector3f(0, 0, 0), Vector3f(1, 2, 3), 100.0f), Vector3f(1, 2, 3));
    EXPECT_EQ(MoveTowards(Vector3f(0, 0, 0), Vector3f(10, 0, 0), 2.0f), Vector3f(2, 0, 0));

    const Vector3f turned = RotateTowards(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 10.0f, 0.5f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.5f, 1e-6f);
    // Opposite vectors turn by maxRadiansDelta, even beyond half a turn.
    const Vector3f opposite = RotateTowards(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f, 0.0f);
    EXPECT_NEAR(Dot(opposite, Vector3f(1, 0, 0)), std::cos(0.5f), 1e-6f);

    const Vector3f s = SlerpVector3(Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f);
    EXPECT_NEAR(Magnitude(s), 1.5f, 1e-6f);
    EXPECT_NEAR(s.x, s.y, 1e-6f);
    const Vector3f half = SlerpVector3(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f);
    EXPECT_NEAR(half.x, 0.0f, 1e-6f);
    EXPECT_NEAR(Magnitude(half), 1.0f, 1e-6f);
    EXPECT_EQ(SlerpVector3(Vector3f(0, 0, 0), Vector3f(2, 0, 0), 0.25f), Vector3f(0.5f, 0, 0));

    EXPECT_TRUE(CompareApproximately4(1, 2, 3, 4, 1.05f, 2, 3, 4, 0.1f));
    EXPECT_FALSE(CompareApproximately4(1, 2, 3, NAN, 1, 2, 3, 4, 0.1f));
}

TEST(VectorHelpers, MatrixProducts)
{
    Matrix4x4f a, b, base, expected, out;
    a.SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(1, 2, 1));
    b.SetPerspective(45, 2, 1, 10);
    base.SetTranslate(Vector3f(5, 0, 0));
    MultiplyMatrices4x4(a, b, expected);
    MultiplyMatrix4x4Scalar(a, b, out);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], expected[i]);
    Matrix4x4f arrayOut[2];
    const Matrix4x4f as[2] = {a, b}, bs[2] = {b, a};
    MultiplyMatrixArray4x4(as, bs, arrayOut, 2);
    EXPECT_EQ(arrayOut[0][5], expected[5]);
    MultiplyMatrixArrayWithBase4x4(base, as, bs, arrayOut, 2);
    Matrix4x4f withBase;
    MultiplyMatrices4x4(base, expected, withBase);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(arrayOut[0][i], withBase[i], 1e-5f);
    TransposeMatrix4x4(a, out);
    EXPECT_EQ(out.Get(0, 3), a.Get(3, 0));
    EXPECT_EQ(out.Get(3, 0), a.Get(0, 3));
}
