#include "Runtime/Geometry/FrustumCorners.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Geometry/FrustumCornersTestSupport.h"

TEST(FrustumCorners, ExtractFromIdentityAndDegenerateW)
{
    FrustumCorners corners;
    ExtractFrustumCorners(Matrix4x4f::Identity(), corners);
    const Vector3f expected[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], corners[i]) << i;

    // w = 1 + z: the near corners (z = -1) have w = 0 and come out as the origin.
    Matrix4x4f m = Matrix4x4f::Identity();
    m.Get(3, 2) = 1.0f;
    ExtractFrustumCorners(m, corners);
    EXPECT_EQ(Vector3f::zero, corners[0]);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), corners[6]);

    // The inverse of a perspective projection yields a frustum whose far rectangle is larger than the near one.
    Matrix4x4f projection, inverse;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    ASSERT_TRUE(projection.InvertGeneral(inverse));
    ExtractFrustumCorners(inverse, corners);
    EXPECT_NEAR(-1.0f, corners[0].z, 1e-4f);
    EXPECT_NEAR(1.0f, corners[2].x, 1e-4f);
    EXPECT_NEAR(-10.0f, corners[6].z, 1e-3f);
    EXPECT_NEAR(10.0f, corners[6].x, 1e-3f);
}

TEST(FrustumCorners, SlicesAndSpheres)
{
    const FrustumCorners box = BoxFrustumCorners(Vector3f(-1, -2, 0), Vector3f(1, 2, 10));
    FrustumCorners slice;
    GetFrustumSliceCorners(box, 0.0f, 1.0f, slice);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(box[i], slice[i]);
    GetFrustumSliceCorners(box, 0.1f, 0.5f, slice);
    EXPECT_FLOAT_EQ(1.0f, slice[0].z);
    EXPECT_FLOAT_EQ(5.0f, slice[4].z);

    // An orthographic (box) slice falls through to the circumsphere: radius is half the diagonal.
    Vector3f center;
    float radius = 0.0f;
    CalculateFrustumSliceSphere(box, center, radius);
    EXPECT_NEAR(0.5f * std::sqrt(4.0f + 16.0f + 100.0f), radius, 1e-4f);
    EXPECT_NEAR(5.0f, center.z, 1e-4f);

    // A shallow slice with a small near rectangle next to a large far one: the far diagonal 5-7 bounds it.
    FrustumCorners shallow = BoxFrustumCorners(Vector3f(-10, -10, 1), Vector3f(10, 10, 1.5f));
    for (int i = 0; i < 4; ++i)
        shallow[i] = shallow[i] * 0.1f + Vector3f(0, 0, 0.9f);
    CalculateFrustumSliceSphere(shallow, center, radius);
    EXPECT_EQ((shallow[5] + shallow[7]) * 0.5f, center);
    EXPECT_FLOAT_EQ(Magnitude(shallow[5] - center), radius);

    const Vector3f tetrahedron[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    CalculateCircumsphere(tetrahedron, center, radius);
    EXPECT_NEAR(0.0f, Magnitude(center), 1e-6f);
    EXPECT_NEAR(1.0f, radius, 1e-6f);
}
