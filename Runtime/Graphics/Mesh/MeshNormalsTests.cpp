#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshNormals.h"
#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"

namespace
{
StridedView View(std::vector<float>& values, uint32_t components)
{
    return {reinterpret_cast<uint8_t*>(values.data()), components * 4};
}

TEST(MeshNormals, AreaWeightedAndZeroForUnusedOrCancelling)
{
    // Triangle 0 in the xy plane (area 0.5), triangle 1 in the xz plane and twice as large, sharing vertex 0.
    std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 2, 0, 0, 5, 5, 5};
    const int32_t triangles[] = {0, 1, 2, 0, 3, 4};
    std::vector<float> normals(18, 7.0f);
    CalculateNormals(View(positions, 3), triangles, 6, 2, View(normals, 3));
    EXPECT_FLOAT_EQ(normals[5], 1.0f); // vertex 1: +z only
    EXPECT_FLOAT_EQ(normals[13], 1.0f); // vertex 4: +y (x-z cross order)
    const float len = std::sqrt(1.0f + 16.0f);
    EXPECT_FLOAT_EQ(normals[1], 4.0f / len); // vertex 0: 4 × (0,1,0) + (0,0,1), normalised
    EXPECT_FLOAT_EQ(normals[2 + 0 * 3], 1.0f / len);
    EXPECT_EQ(normals[15], 0.0f); // vertex 5 unused
    EXPECT_EQ(normals[16], 0.0f);

    const int32_t cancelling[] = {0, 1, 2, 0, 2, 1};
    CalculateNormals(View(positions, 3), cancelling, 3, 2, View(normals, 3));
    EXPECT_EQ(normals[0], 0.0f);
    EXPECT_EQ(normals[2], 0.0f);
}

TEST(MeshNormals, TangentsFollowUAndFallBackForUnusedVertices)
{
    std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 9, 9, 9};
    std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    std::vector<float> uvs = {0, 0, 1, 0, 0, 1, 0, 0};
    const int32_t triangles[] = {0, 1, 2};
    std::vector<float> tangents(16, 3.0f);
    CalculateTangents(View(positions, 3), View(normals, 3), View(uvs, 2), triangles, 4, 3, View(tangents, 4));
    EXPECT_NEAR(tangents[0], 1.0f, 1e-6);
    EXPECT_NEAR(tangents[1], 0.0f, 1e-6);
    EXPECT_EQ(std::fabs(tangents[3]), 1.0f);
    // Unused vertex: an axis perpendicular to the normal, unit length.
    const float x = tangents[12], y = tangents[13], z = tangents[14];
    EXPECT_NEAR(x * x + y * y + z * z, 1.0f, 1e-5);
    EXPECT_NEAR(z, 0.0f, 1e-6);

    // Identical UVs: nothing accumulated, every tangent is a fallback.
    std::vector<float> flat = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    CalculateTangents(View(positions, 3), View(normals, 3), View(flat, 2), triangles, 4, 3, View(tangents, 4));
    EXPECT_NEAR(tangents[0] * tangents[0] + tangents[1] * tangents[1] + tangents[2] * tangents[2], 1.0f, 1e-5);
}

class MeshRecalculateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Mesh = CreateMeshForTests();
        // A unit square as two triangles in the xy plane, uv = xy and uv2 = xy / 2 on a half triangle.
        MeshContents& c = m_Mesh->GetWritableContents();
        c.vertexData.Resize(4, 0x31, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
        const float xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (uint32_t v = 0; v < 4; ++v)
        {
            WriteVertexElement<float>(c.vertexData, 0, v, 0, xy[v][0]);
            WriteVertexElement<float>(c.vertexData, 0, v, 1, xy[v][1]);
            WriteVertexElement<float>(c.vertexData, 4, v, 0, xy[v][0]);
            WriteVertexElement<float>(c.vertexData, 4, v, 1, xy[v][1]);
            WriteVertexElement<float>(c.vertexData, 5, v, 0, xy[v][0]);
            WriteVertexElement<float>(c.vertexData, 5, v, 1, v == 3 ? 0.0f : xy[v][1]);
        }
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(m_Mesh->SetIndices16(indices, 6, 0, kPrimitiveTriangles, true, 0));
    }
    void TearDown() override { DestroyObjectForTests(m_Mesh); }
    Mesh* m_Mesh = nullptr;
};

TEST_F(MeshRecalculateTest, NormalsAndTangentsAddTheirChannels)
{
    m_Mesh->ClearDirtyFlags(kMeshDirtyVertices | kMeshDirtyIndices);
    m_Mesh->RecalculateNormals();
    const VertexData& data = m_Mesh->GetContents().vertexData;
    ASSERT_TRUE(data.HasChannel(kShaderChannelNormal));
    for (uint32_t v = 0; v < 4; ++v)
        EXPECT_EQ(ReadVertexElement<float>(data, 1, v, 2), 1.0f);
    EXPECT_EQ(ReadVertexElement<float>(data, 4, 2, 1), 1.0f); // uv kept through the relayout
    EXPECT_EQ(m_Mesh->GetDirtyFlags(), kMeshDirtyVertices);

    m_Mesh->RecalculateTangents();
    const VertexData& after = m_Mesh->GetContents().vertexData;
    ASSERT_TRUE(after.HasChannel(kShaderChannelTangent));
    for (uint32_t v = 0; v < 4; ++v)
    {
        EXPECT_NEAR(ReadVertexElement<float>(after, 2, v, 0), 1.0f, 1e-6);
        EXPECT_EQ(std::fabs(ReadVertexElement<float>(after, 2, v, 3)), 1.0f);
    }
}

TEST_F(MeshRecalculateTest, TangentsWithoutNormalsAreTheDefault)
{
    m_Mesh->RecalculateTangents();
    const VertexData& data = m_Mesh->GetContents().vertexData;
    for (uint32_t v = 0; v < 4; ++v)
    {
        EXPECT_EQ(ReadVertexElement<float>(data, 2, v, 0), 1.0f);
        EXPECT_EQ(ReadVertexElement<float>(data, 2, v, 3), 1.0f);
    }
}

TEST_F(MeshRecalculateTest, SurfaceAreaAndUVCoverage)
{
    Matrix4x4f scale;
    scale.SetIdentity();
    scale.m_Data[0] = 2.0f;
    scale.m_Data[5] = 3.0f;
    EXPECT_FLOAT_EQ(CalculateSurfaceArea(Matrix4x4f::Identity(), *m_Mesh), 1.0f);
    EXPECT_FLOAT_EQ(CalculateSurfaceArea(scale, *m_Mesh), 6.0f);
    // uv2: vertex 3 folded onto (0, 0), so only the first triangle has area: half the unit square.
    EXPECT_FLOAT_EQ(CalculateUVCoverage(*m_Mesh), 0.5f);

    // All UVs on one line: a flat rectangle gives 0.
    MeshContents& c = m_Mesh->GetWritableContents();
    for (uint32_t v = 0; v < 4; ++v)
        WriteVertexElement<float>(c.vertexData, 5, v, 1, 0.0f);
    EXPECT_EQ(CalculateUVCoverage(*m_Mesh), 0.0f);
    EXPECT_EQ(m_Mesh->FindBestUVChannel(kShaderChannelTexCoord3), kShaderChannelTexCoord1);
}

TEST_F(MeshRecalculateTest, CopyTransformedScalesPositionsKeepsUnitNormalsAndBounds)
{
    m_Mesh->RecalculateNormals();
    m_Mesh->RecalculateTangents();
    const AABB sourceBounds = m_Mesh->GetLocalAABB();
    Mesh* copy = CreateMeshForTests();
    Matrix4x4f scale;
    scale.SetIdentity();
    scale.m_Data[0] = 2.0f;
    scale.m_Data[5] = 2.0f;
    scale.m_Data[10] = 2.0f;
    scale.m_Data[12] = 1.0f;
    copy->CopyTransformed(*m_Mesh, scale);
    ASSERT_EQ(copy->GetVertexCount(), 4u);
    std::vector<Vector3f> positions(4), normals(4);
    copy->ExtractVertices(positions.data());
    copy->ExtractNormals(normals.data());
    EXPECT_EQ(positions[2], Vector3f(3, 2, 0));
    EXPECT_EQ(normals[2], Vector3f(0, 0, 1));
    std::vector<Vector4f> tangents(4);
    copy->ExtractTangents(tangents.data());
    EXPECT_NEAR(tangents[1].x, 1.0f, 1e-6);
    std::vector<float> uvs(8);
    copy->ExtractUVs(0, uvs.data(), 2);
    EXPECT_EQ(uvs[5], 1.0f);
    EXPECT_EQ(copy->GetLocalAABB().m_Extent, sourceBounds.m_Extent);
    EXPECT_EQ(copy->GetTotalIndexCount(), 6u);
    DestroyObjectForTests(copy);
}
} // namespace
