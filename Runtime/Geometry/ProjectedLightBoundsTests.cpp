#include "Runtime/Geometry/ProjectedLightBounds.h"

#include <gtest/gtest.h>

namespace
{
// Six quads of an axis-aligned cube.
void CubeQuads(const Vector3f& c, float h, Vector3f out[24], uint8_t counts[6])
{
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    Vector3f corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = c + Vector3f((k & 1) ? h : -h, (k & 2) ? h : -h, (k & 4) ? h : -h);
    for (int f = 0; f < 6; ++f)
    {
        counts[f] = 4;
        for (int i = 0; i < 4; ++i)
            out[f * 4 + i] = corners[kFaces[f][i]];
    }
}
} // namespace

TEST(ProjectedLightBounds, CubesInFrontAroundAndBehind)
{
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    Vector3f vertices[24];
    uint8_t counts[6];

    // In front: x and y of the corners over -z; the nearest face (z = -9) gives the extremes 1/9.
    CubeQuads(Vector3f(0, 0, -10), 1.0f, vertices, counts);
    AABBMinMax bounds;
    CalculateProjectedPolygonBounds(vertices, counts, 6, projection, bounds);
    EXPECT_NEAR(-1.0f / 9.0f, bounds.m_Min.x, 1e-5f);
    EXPECT_NEAR(1.0f / 9.0f, bounds.m_Max.y, 1e-5f);

    // Around the camera: the near-plane clip keeps the faces and the clamp makes it the whole screen.
    CubeQuads(Vector3f(0, 0, 0), 5.0f, vertices, counts);
    bounds = AABBMinMax();
    CalculateProjectedPolygonBounds(vertices, counts, 6, projection, bounds);
    EXPECT_EQ(-1.0f, bounds.m_Min.x);
    EXPECT_EQ(1.0f, bounds.m_Max.x);
    EXPECT_EQ(-1.0f, bounds.m_Min.y);
    EXPECT_EQ(1.0f, bounds.m_Max.y);

    // Entirely behind the eye: nothing is added.
    CubeQuads(Vector3f(0, 0, 10), 1.0f, vertices, counts);
    bounds = AABBMinMax();
    CalculateProjectedPolygonBounds(vertices, counts, 6, projection, bounds);
    EXPECT_FALSE(bounds.IsValid());

    // No polygons: only the clamp.
    AABBMinMax seeded(Vector3f(-3, 0.5f, 0), Vector3f(0.5f, 2, 0));
    CalculateProjectedPolygonBounds(nullptr, nullptr, 0, projection, seeded);
    EXPECT_EQ(Vector3f(-1, 0.5f, 0), seeded.m_Min);
    EXPECT_EQ(Vector3f(0.5f, 1, 0), seeded.m_Max);
}

TEST(ProjectedLightBounds, OversizeInputIsOnlyClamped)
{
    Vector3f vertices[72] = {};
    uint8_t counts[9];
    for (uint8_t& c : counts)
        c = 8;
    AABBMinMax bounds;
    CalculateProjectedPolygonBounds(vertices, counts, 9, Matrix4x4f::Identity(), bounds);
    EXPECT_FALSE(bounds.IsValid());
}

TEST(ProjectedLightBounds, SpotLightPyramid)
{
    SpotLightPyramid pyramid;
    GetSpotLightPyramid(2.0f, 1.0f, Matrix4x4f::Identity(), pyramid);
    const Vector3f expected[5] = {{0, 0, 0}, {-2, -2, 2}, {2, -2, 2}, {2, 2, 2}, {-2, 2, 2}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], pyramid.m_Points[i]) << i;
}
