#include "Runtime/Geometry/TangentFrames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
Vector4f TangentOfQuad(float uSign)
{
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Vector2f uvs[4] = {{0, 0}, {uSign, 0}, {uSign, 1}, {0, 1}};
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    TangentAccumulator sums[4] = {};
    for (const int* t : triangles)
    {
        const Vector3f p[3] = {positions[t[0]], positions[t[1]], positions[t[2]]};
        const Vector2f uv[3] = {uvs[t[0]], uvs[t[1]], uvs[t[2]]};
        TangentAccumulator corner[3];
        ComputeTriangleTangentWeights(p, uv, corner);
        for (int k = 0; k < 3; ++k)
        {
            TangentAccumulator& s = sums[t[k]];
            s.m_TangentX += corner[k].m_TangentX;
            s.m_TangentY += corner[k].m_TangentY;
            s.m_TangentZ += corner[k].m_TangentZ;
            s.m_BinormalX += corner[k].m_BinormalX;
            s.m_BinormalY += corner[k].m_BinormalY;
            s.m_BinormalZ += corner[k].m_BinormalZ;
        }
    }
    Vector4f tangent;
    OrthogonalizeTangent(sums[0], Vector3f(0, 0, 1), tangent);
    return tangent;
}
} // namespace

TEST(TangentFrames, QuadTangentsAndMirroring)
{
    EXPECT_EQ(Vector4f(1, 0, 0, 1), TangentOfQuad(1.0f));
    EXPECT_EQ(Vector4f(-1, 0, 0, -1), TangentOfQuad(-1.0f));
}

TEST(TangentFrames, DegenerateMappingsAndFallback)
{
    const Vector3f p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vector2f collinear[3] = {{0, 0}, {1, 1}, {2, 2}};
    TangentAccumulator corner[3];
    ComputeTriangleTangentWeights(p, collinear, corner);
    for (const TangentAccumulator& c : corner)
        EXPECT_EQ(0.0, c.m_TangentX + c.m_TangentY + c.m_TangentZ + c.m_BinormalX + c.m_BinormalY + c.m_BinormalZ);

    // Coincident corners: zero edges, dot 0, angle pi/2.
    const Vector3f same[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const Vector2f uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
    ComputeTriangleTangentWeights(same, uvs, corner);
    EXPECT_EQ(0.0, corner[0].m_TangentX);

    const TangentAccumulator zero = {};
    struct Case
    {
        Vector3f normal;
        Vector3f tangent;
    };
    const Case cases[] = {{{0, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}};
    for (const Case& c : cases)
    {
        Vector4f t;
        OrthogonalizeTangent(zero, c.normal, t);
        EXPECT_EQ(c.tangent, Vector3f(t.x, t.y, t.z));
        EXPECT_TRUE(t.w == 1.0f || t.w == -1.0f);
    }
    // Normal (0, 1, 0): s1 = x, s2 = z; (n x x)·z = (0, 0, -1)·z < 0 gives -1.
    Vector4f t;
    OrthogonalizeTangent(zero, Vector3f(0, 1, 0), t);
    EXPECT_EQ(-1.0f, t.w);
}

TEST(TangentFrames, SinglePrecisionFramesAndBoundingSphere)
{
    const Vector3f positions[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const int32_t triangles[] = {0, 1, 2, 0, 2, 3, 0, 1, 99}; // the last triangle is out of range
    Matrix3x3 frames[4];
    ComputeTangentFrames(positions, uvs, normals, frames, 4, triangles, 3);
    for (const Matrix3x3& f : frames)
    {
        EXPECT_NEAR(1.0f, f.GetColumn(0).x, 1e-6f);
        EXPECT_NEAR(1.0f, f.GetColumn(1).y, 1e-6f);
        EXPECT_EQ(Vector3f(0, 0, 1), f.GetColumn(2));
    }

    Sphere sphere(Vector3f(1, 1, 1), 7);
    BoundingSphereAroundOrigin(sphere, positions, 0);
    EXPECT_EQ(Vector3f::zero, sphere.m_Center);
    EXPECT_EQ(0.0f, sphere.m_Radius);
    BoundingSphereAroundOrigin(sphere, positions, 4);
    EXPECT_FLOAT_EQ(std::sqrt(8.0f), sphere.m_Radius);
}
