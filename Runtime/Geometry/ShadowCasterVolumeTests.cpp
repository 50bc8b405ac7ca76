#include "Runtime/Geometry/ShadowCasterVolume.h"

#include <gtest/gtest.h>

#include "Runtime/Geometry/FrustumCornersTestSupport.h"

TEST(ShadowCasterVolume, ClipPolygonByPlaneEdgeCases)
{
    const Plane plane(0, 0, 1, 0);
    Vector3f out[8], cap[8];
    uint8_t outCount = 9, capCount = 0;
    const Vector3f onPlane[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_TRUE(ClipPolygonByPlane(3, onPlane, plane, outCount, out, capCount, cap));
    EXPECT_EQ(3, outCount);
    EXPECT_EQ(0, capCount);
    EXPECT_FALSE(ClipPolygonByPlane(2, onPlane, plane, outCount, out, capCount, cap));
    EXPECT_EQ(0, outCount);

    const Vector3f square[4] = {{0, 0, -1}, {1, 0, -1}, {1, 0, 1}, {0, 0, 1}};
    EXPECT_TRUE(ClipPolygonByPlane(4, square, plane, outCount, out, capCount, cap));
    EXPECT_EQ(4, outCount);
    EXPECT_EQ(2, capCount);
    EXPECT_EQ(Vector3f(1, 0, 0), cap[0]);
    EXPECT_EQ(Vector3f(0, 0, 0), cap[1]);
}

TEST(ShadowCasterVolume, FrustumInsideOutsideAndParallelLight)
{
    const AABBMinMax bounds(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    dynamic_array<Vector3f> points;
    // Inside: 24 quad vertices, each pushed against the light (travelling -y) to the top face y = 10.
    ASSERT_TRUE(CalculateShadowCasterVolume(BoxFrustumCorners(Vector3f(-1, -1, -1), Vector3f(1, 1, 1)),
                                            Vector3f(0, -1, 0), bounds, points));
    ASSERT_EQ(48u, points.size());
    for (uint32_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_EQ(points[i].x, points[i + 1].x);
        EXPECT_EQ(10.0f, points[i + 1].y);
    }

    points.clear();
    EXPECT_FALSE(CalculateShadowCasterVolume(BoxFrustumCorners(Vector3f(20, 20, 20), Vector3f(21, 21, 21)),
                                             Vector3f(0, -1, 0), bounds, points));
    EXPECT_TRUE(points.empty());

    // Diagonal light in the xy plane (z component exactly 0): every pushed point lands on an x or y face.
    ASSERT_TRUE(CalculateShadowCasterVolume(BoxFrustumCorners(Vector3f(-1, -1, -1), Vector3f(1, 1, 1)),
                                            Vector3f(-1, -2, 0), bounds, points));
    for (uint32_t i = 1; i < points.size(); i += 2)
        EXPECT_TRUE(points[i].x == 10.0f || points[i].y == 10.0f) << i;

    // A frustum crossing the box is clipped and capped: every vertex lies within the box.
    points.clear();
    ASSERT_TRUE(CalculateShadowCasterVolume(BoxFrustumCorners(Vector3f(5, -1, -1), Vector3f(15, 1, 1)),
                                            Vector3f(0, -1, 0), bounds, points));
    bool sawCap = false;
    for (uint32_t i = 0; i < points.size(); i += 2)
    {
        EXPECT_LE(points[i].x, 10.0f);
        sawCap |= points[i].x == 10.0f;
    }
    EXPECT_TRUE(sawCap);
}
