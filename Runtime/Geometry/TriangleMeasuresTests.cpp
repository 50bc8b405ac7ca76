#include "Runtime/Geometry/TriangleMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void UnitCube(Vector3f out[8], float z0 = 0.0f)
{
    for (int k = 0; k < 8; ++k)
        out[k] = Vector3f((k & 1) ? 1.0f : 0.0f, (k & 2) ? 1.0f : 0.0f, ((k & 4) ? 1.0f : 0.0f) + z0);
}
} // namespace

TEST(TriangleMeasures, Areas)
{
    EXPECT_EQ(-0.5f, TriangleArea2D(Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)));
    const Vector3f triangle[3] = {{0, 0, 5}, {0, 1, 7}, {1, 0, 9}};
    EXPECT_EQ(0.5f, TriangleArea2DXY(triangle));
    EXPECT_EQ(0.0f, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    EXPECT_FLOAT_EQ(2.0f, TriangleArea3D(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 0, 2)));

    Vector3f cube[8];
    UnitCube(cube);
    EXPECT_EQ(2.0f, BoxFacesProjectedArea(cube));
    // Linear scale k(r) = c / (r·a + b) with a = 0: every corner scaled by c / b.
    EXPECT_FLOAT_EQ(8.0f, LinearBoxProjectedArea(cube, 0.0f, 1.0f, 2.0f));
    const Vector3f flat[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_FLOAT_EQ(2.0f, LinearTriangleProjectedArea(flat, 0.0f, 1.0f, 2.0f));

    // Perspective scale at distance r: 0.5·scale·cot(h) / (A·r + B); a 90 degree view has cot(h) = 1.
    const float nearPlane = 1.0f, farPlane = 3.0f;
    const float A = (farPlane + nearPlane) / (farPlane - nearPlane), B = 2 * farPlane * nearPlane / (farPlane - nearPlane);
    const Vector3f far[3] = {{0, 0, 2}, {0.01f, 0, 2}, {0, 0.01f, 2}};
    const float k0 = 0.5f / (A * 2.0f + B);
    const float expected = 0.5f * 0.01f * 0.01f * k0 * k0;
    EXPECT_NEAR(expected, PerspectiveTriangleProjectedArea(far, 90.0f, nearPlane, farPlane, 1.0f), expected * 1e-3f);
    EXPECT_GT(PerspectiveBoxProjectedArea(cube, 60.0f, 0.3f, 100.0f, 1.0f), 0.0f);

    // Facing the viewer at distance 2: area 0.5, |cos| = 1, s = sin(45 degrees).
    const Vector3f facing[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vector3f view(1.0f / 3.0f, 1.0f / 3.0f, 2.0f);
    EXPECT_NEAR(0.5f * 0.5f * 3.0f * 4.0f / 2.0f, TriangleViewWeightedArea(facing, 90.0f, 3.0f, 4.0f, view), 1e-5f);
}

TEST(TriangleMeasures, ClipPolygonByPlane)
{
    const Plane plane(1, 0, 0, 0); // keeps x >= 0
    uint8_t sides[8];
    Vector3f out[8];
    const Vector3f square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    ASSERT_EQ(4, ClipPolygonByPlane(4, square, plane, sides, out));
    const Vector3f expected[4] = {{0, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], out[i]) << i;

    const Vector3f behind[3] = {{-1, 0, 0}, {-2, 0, 0}, {-1, 1, 0}};
    EXPECT_EQ(0, ClipPolygonByPlane(3, behind, plane, sides, out));
    // Within the tolerance of the plane: unchanged.
    const Vector3f onPlane[3] = {{0.0005f, 0, 0}, {-0.0005f, 1, 0}, {0, 0, 1}};
    ASSERT_EQ(3, ClipPolygonByPlane(3, onPlane, plane, sides, out));
    EXPECT_EQ(onPlane[1], out[1]);
    // A point on the plane is never duplicated as a crossing.
    const Vector3f touching[3] = {{0, 0, 0}, {1, 0, 0}, {-1, 1, 0}};
    EXPECT_EQ(3, ClipPolygonByPlane(3, touching, plane, sides, out));
}
