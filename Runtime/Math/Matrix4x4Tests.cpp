#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
Matrix4x4f MakeTestMatrix()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(2, 3, 4));
    return m;
}

void ExpectMatricesNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}
} // namespace

TEST(Matrix4x4, ConstructionFollowsTRSAndColumnConventions)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity(), Vector3f(2, 3, 4));
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[5], 3.0f);
    EXPECT_EQ(m[10], 4.0f);
    EXPECT_EQ(m.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(3, 5, 7));

    // A quarter turn about +Y (left-handed) maps +Z to +X.
    const Quaternionf q(0.0f, std::sin(0.7853982f), 0.0f, std::cos(0.7853982f));
    m.SetTR(Vector3f::zero, q);
    const Vector3f z = m.MultiplyVector3(Vector3f::zAxis);
    EXPECT_NEAR(z.x, 1.0f, 1e-6f);
    EXPECT_NEAR(z.z, 0.0f, 1e-6f);

    Matrix4x4f inverse, product;
    m.SetTR(Vector3f(4, 5, 6), q);
    inverse.SetTRInverse(Vector3f(4, 5, 6), q);
    MultiplyMatrices4x4(m, inverse, product);
    EXPECT_TRUE(product.IsIdentity(1e-5f));

    m.SetRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m.Get(0, 1), 2.0f);
    EXPECT_EQ(m.Get(1, 0), 4.0f);
}

TEST(Matrix4x4, MultiplyAllowsAliasingAndMatchesScalarSums)
{
    const Matrix4x4f a = MakeTestMatrix();
    Matrix4x4f b;
    b.SetPerspective(60, 1.5f, 0.3f, 100);
    Matrix4x4f expected;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            expected.Get(r, c) = ((a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c)) + a.Get(r, 2) * b.Get(2, c)) +
                                 a.Get(r, 3) * b.Get(3, c);
    Matrix4x4f separate, intoA = a, intoB = b;
    MultiplyMatrices4x4(a, b, separate);
    MultiplyMatrices4x4(intoA, b, intoA);
    MultiplyMatrices4x4(a, intoB, intoB);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(separate[i], expected[i]);
        EXPECT_EQ(intoA[i], expected[i]);
        EXPECT_EQ(intoB[i], expected[i]);
    }
    Matrix4x4f inPlace = a;
    inPlace.MultiplyInPlace(b);
    EXPECT_EQ(inPlace[14], expected[14]);
}

TEST(Matrix4x4, InvertGeneral)
{
    const Matrix4x4f m = MakeTestMatrix();
    Matrix4x4f inverse, product;
    ASSERT_TRUE(m.InvertGeneral(inverse));
    MultiplyMatrices4x4(m, inverse, product);
    EXPECT_TRUE(product.IsIdentity(1e-5f));

    Matrix4x4f self = m;
    ASSERT_TRUE(self.InvertGeneral(self));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(self[i], inverse[i]);

    Matrix4x4f singular = m;
    singular[0] = singular[1] = singular[2] = singular[3] = 0.0f;
    Matrix4x4f out = m;
    EXPECT_FALSE(singular.InvertGeneral(out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 0.0f);

    // A zero on the diagonal needs a pivot swap.
    Matrix4x4f swap;
    swap.SetZero();
    swap.Get(0, 1) = swap.Get(1, 0) = swap.Get(2, 2) = swap.Get(3, 3) = 1.0f;
    ASSERT_TRUE(swap.InvertGeneral(out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], swap[i]);
}

TEST(Matrix4x4, InvertAffineSingularThreshold)
{
    struct Case
    {
        float scale;
        bool ok;
    };
    const Case cases[] = {{1e-5f, false}, {1e-4f, true}, {2.0f, true}, {0.0f, false}};
    for (const Case& c : cases)
    {
        Matrix4x4f m, out;
        m.SetScale(Vector3f(c.scale, c.scale, c.scale));
        m.SetPosition(Vector3f(1, 2, 3));
        out.SetIdentity();
        EXPECT_EQ(m.InvertAffine(out), c.ok) << c.scale;
        if (!c.ok)
        {
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(out[i], 0.0f);
        }
    }
    const Matrix4x4f m = MakeTestMatrix();
    Matrix4x4f affine, general;
    ASSERT_TRUE(m.InvertAffine(affine));
    ASSERT_TRUE(m.InvertGeneral(general));
    ExpectMatricesNear(affine, general, 1e-5f);
    EXPECT_EQ(affine[15], 1.0f);
}

TEST(Matrix4x4, Projections)
{
    Matrix4x4f p;
    p.SetPerspective(60, 1, 0.3f, 1000);
    EXPECT_NEAR(p[5], 1.7320508f, 2e-7f);
    EXPECT_EQ(p[11], -1.0f);
    EXPECT_EQ(p[15], 0.0f);
    FrustumPlanes planes = DecomposeProjection(p);
    EXPECT_NEAR(planes.zNear, 0.3f, 1e-5f);
    EXPECT_NEAR(planes.zFar, 1000.0f, 0.5f);
    EXPECT_NEAR(planes.top, 0.3f * std::tan(0.5235988f), 1e-5f);
    EXPECT_FALSE(p.ValidTRS());

    Matrix4x4f o;
    o.SetOrtho(-2, 2, -1, 1, 0.5f, 50);
    planes = DecomposeProjection(o);
    EXPECT_FLOAT_EQ(planes.left, -2.0f);
    EXPECT_FLOAT_EQ(planes.top, 1.0f);
    EXPECT_NEAR(planes.zNear, 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(planes.zFar, 50.0f);
    o.AdjustDepthRange(1, 10);
    EXPECT_EQ(o[11], 0.0f);
    EXPECT_EQ(o[15], 1.0f);
    EXPECT_FLOAT_EQ(DecomposeProjection(o).zFar, 10.0f);

    Matrix4x4f f;
    f.SetFrustum(-1, 1, -1, 1, 1, 100);
    planes = DecomposeProjection(f);
    EXPECT_FLOAT_EQ(planes.zNear, 1.0f);
    EXPECT_NEAR(planes.zFar, 100.0f, 1e-3f);
    f.AdjustDepthRange(2, 20);
    EXPECT_NEAR(DecomposeProjection(f).zNear, 2.0f, 1e-5f);
}

TEST(Matrix4x4, DecompositionQueries)
{
    Matrix4x4f m;
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    m.SetTR(Vector3f::zero, q);
    EXPECT_EQ(m.GetScaleKind(1e-5f), 0);
    const Quaternionf back = m.GetRotation();
    EXPECT_NEAR(std::fabs(Dot(back, q)), 1.0f, 1e-6f);
    m.SetTRS(Vector3f::zero, q, Vector3f(2, 2, 2));
    EXPECT_EQ(m.GetScaleKind(1e-5f), 1);
    EXPECT_NEAR(std::fabs(Dot(m.GetRotation(), q)), 1.0f, 1e-5f);
    m.SetTRS(Vector3f::zero, q, Vector3f(1, 0, 1));
    EXPECT_EQ(m.GetScaleKind(1e-5f), 2);
    m.SetTRS(Vector3f::zero, q, Vector3f(1, 2, 3)); // sheared-free but non-uniform: SVD path not needed
    EXPECT_EQ(m.GetScaleKind(1e-5f), 2);

    m.SetScale(Vector3f(-2, 3, 4));
    const Vector3f lossy = m.GetLossyScale();
    EXPECT_EQ(lossy, Vector3f(-2, 3, 4));
    EXPECT_EQ(m.GetAxisXLength(), 2.0f);

    // A sheared matrix takes the nearest-rotation path and still yields a unit quaternion.
    m.SetIdentity();
    m.Get(0, 1) = 0.5f;
    const Quaternionf sheared = m.GetRotation();
    EXPECT_NEAR(Magnitude(sheared), 1.0f, 1e-5f);

    m.SetIdentity();
    EXPECT_NEAR(m.GetDeterminant(), 1.0f, 0.0f);
    m.SetScale(Vector3f(2, 3, 4));
    EXPECT_EQ(m.GetDeterminant(), 24.0f);
    m.SetIdentity();
    m[15] = -1.0f;
    EXPECT_TRUE(m.ValidTRS());
    EXPECT_FALSE(m.IsIdentity(1e-5f));
}

TEST(Matrix4x4, BatchTransformsMatchScalarAndHonourStrides)
{
    const Matrix4x4f m = MakeTestMatrix();
    const Vector3f in[5] = {{1, 2, 3}, {-1, 0, 4}, {0, 0, 0}, {1e3f, -2e3f, 5}, {0.5f, 0.25f, -0.125f}};
    Vector3f points[5], directions[5];
    m.TransformPoints3x4(in, points, 5);
    TransformDirectionsPacked3x3(m, in, directions, 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(points[i], m.MultiplyPoint3(in[i]));
        EXPECT_EQ(directions[i], m.MultiplyVector3(in[i]));
    }
    struct Vertex
    {
        Vector3f position;
        float uv[2];
    };
    Vertex vertices[6];
    for (int i = 0; i < 6; ++i)
        vertices[i] = Vertex{in[i % 5], {static_cast<float>(i), 0.5f}};
    m.TransformPointsStrided3x4(vertices, sizeof(Vertex), vertices, sizeof(Vertex), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(vertices[i].position, m.MultiplyPoint3(in[i % 5])) << i;
        EXPECT_EQ(vertices[i].uv[0], static_cast<float>(i)); // neighbouring data untouched
    }
    Vector3f strided[5];
    TransformDirections3x3(m, vertices, sizeof(Vertex), strided, sizeof(Vector3f), 5);
    EXPECT_EQ(strided[4], m.MultiplyVector3(vertices[4].position));
    TransformDirections3x3(m, vertices, sizeof(Vertex), vertices, sizeof(Vertex), 0); // no-op
    m.TransformPoints3x4(in, points, -3);                                               // no-op
}

TEST(Matrix3x3, InvertAndDeterminant)
{
    Matrix3x3 m;
    m.SetRows(Vector3f(2, 0, 0), Vector3f(0, 4, 0), Vector3f(1, 0, 1));
    EXPECT_EQ(m.GetDeterminant(), 8.0f);
    Matrix3x3 inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3 product = m;
    product.Multiply(inverse);
    EXPECT_TRUE(product.IsIdentity(1e-6f));
    Matrix3x3 normal = m;
    ASSERT_TRUE(normal.InvertTranspose());
    EXPECT_EQ(normal.Get(0, 2), inverse.Get(2, 0));
    Matrix3x3 singular;
    singular.SetZero();
    singular.Get(0, 0) = 1.0f;
    EXPECT_FALSE(singular.Invert());
    for (float e : singular.m_Data)
        EXPECT_EQ(e, 0.0f);
}
