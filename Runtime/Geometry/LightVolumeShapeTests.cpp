#include "Runtime/Geometry/LightVolumeShape.h"

#include <gtest/gtest.h>

namespace
{
LightVolumeShape MakeShape(const Vector3f& position, float nearDistance, float farDistance = 4.0f,
                           float halfWidth = 2.0f, float halfHeight = 1.0f)
{
    LightVolumeShape shape;
    shape.Initialize(position, Matrix3x3::Identity(), halfWidth, halfHeight, nearDistance, farDistance);
    return shape;
}
} // namespace

TEST(LightVolumeShape, CornersAndEdges)
{
    dynamic_array<Vector3f> corners;
    MakeShape(Vector3f(0, 0, 0), 0.0f).GetCorners(corners);
    ASSERT_EQ(5u, corners.size());
    EXPECT_EQ(Vector3f(-2, -1, 4), corners[0]);
    EXPECT_EQ(Vector3f(-2, 1, 4), corners[1]);
    EXPECT_EQ(Vector3f(2, -1, 4), corners[2]);
    EXPECT_EQ(Vector3f(2, 1, 4), corners[3]);
    EXPECT_EQ(Vector3f(0, 0, 0), corners[4]);

    corners.clear();
    const LightVolumeShape frustum = MakeShape(Vector3f(0, 0, 0), 2.0f);
    frustum.GetCorners(corners);
    ASSERT_EQ(8u, corners.size());
    EXPECT_EQ(Vector3f(-2, -1, 4), corners[0]);
    EXPECT_EQ(Vector3f(-1, -0.5f, 2), corners[1]);
    EXPECT_EQ(12, frustum.GetEdgeCount());

    Vector3f point, direction;
    frustum.GetEdge(0, point, direction);
    EXPECT_EQ(Vector3f(-2, -1, 4), point);
    EXPECT_EQ(Vector3f(-2, -1, 4), direction);
    frustum.GetEdge(5, point, direction);
    EXPECT_EQ(Vector3f(2, -1, 4), point);
    EXPECT_EQ(Vector3f(0, 1, 0), direction);
    frustum.GetEdge(8, point, direction);
    EXPECT_EQ(Vector3f(-1, -0.5f, 2), point);
    EXPECT_EQ(Vector3f(1, 0, 0), direction);
}

TEST(LightVolumeShape, SqrDistanceToPoint)
{
    const LightVolumeShape pyramid = MakeShape(Vector3f(1, 1, 1), 0.0f);
    struct Case
    {
        Vector3f local;
        float expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0.0f},    // apex
        {{2, 1, 4}, 0.0f},    // far corner
        {{0.5f, 0.1f, 3}, 0.0f},
        {{0, 0, 7}, 9.0f},    // straight ahead beyond the far plane
        {{3, 0, 4}, 1.0f},    // beside the far rectangle
        {{0, 0, -2}, 4.0f},   // behind the apex
        {{4, 2, 5}, 6.0f},    // beyond the far corner: (2, 1, 1)²
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, pyramid.SqrDistanceToPoint(c.local + Vector3f(1, 1, 1)), 1e-5f) << c.local.z;

    // Beside a lateral face: point (0, 3, 2) has distance |3·4 - 1·2| / sqrt(16 + 1) to the plane y·4 = z.
    const float d = 10.0f / std::sqrt(17.0f);
    EXPECT_NEAR(d * d, pyramid.SqrDistanceToPoint(Vector3f(1, 4, 3)), 1e-4f);

    // A frustum's near cap.
    const LightVolumeShape frustum = MakeShape(Vector3f(0, 0, 0), 2.0f);
    EXPECT_NEAR(1.0f, frustum.SqrDistanceToPoint(Vector3f(0, 0, 1)), 1e-6f);
    EXPECT_FALSE(frustum.IntersectsSphere(Sphere(Vector3f(0, 0, 1), 1.0f))); // touching
    EXPECT_TRUE(frustum.IntersectsSphere(Sphere(Vector3f(0, 0, 1), 1.01f)));
}

TEST(LightVolumeShape, SeparatingAxes)
{
    const LightVolumeShape a = MakeShape(Vector3f(0, 0, 0), 0.0f);
    EXPECT_TRUE(a.Intersects(a));
    // Entirely beyond a's far plane.
    EXPECT_FALSE(a.Intersects(MakeShape(Vector3f(0, 0, 5), 0.0f)));
    EXPECT_FALSE(MakeShape(Vector3f(0, 0, 5), 0.5f).Intersects(a));
    // Overlapping shapes side by side.
    EXPECT_TRUE(a.Intersects(MakeShape(Vector3f(1, 0, 1), 0.5f)));

    // Two thin pyramids along skew lines: no face plane separates them, an edge-pair axis does.
    LightVolumeShape x, y;
    Matrix3x3 alongX;
    alongX.SetAxes(Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0));
    Matrix3x3 alongY;
    alongY.SetAxes(Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0));
    x.Initialize(Vector3f(-5, 0, 0), alongX, 0.1f, 0.1f, 0.0f, 10.0f);
    y.Initialize(Vector3f(0, -5, 1), alongY, 0.1f, 0.1f, 0.0f, 10.0f);
    EXPECT_FALSE(x.Intersects(y));
    y.Initialize(Vector3f(0, -5, 0.05f), alongY, 0.1f, 0.1f, 0.0f, 10.0f);
    EXPECT_TRUE(x.Intersects(y));
}

TEST(LightVolumeShape, SpotLightBoundingSphere)
{
    Sphere sphere;
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    SpotLightBoundingSphere(2.0f, 1.0f, m, sphere);
    EXPECT_EQ(Vector3f(1, 2, 5), sphere.m_Center);
    EXPECT_EQ(2.0f, sphere.m_Radius);
}
