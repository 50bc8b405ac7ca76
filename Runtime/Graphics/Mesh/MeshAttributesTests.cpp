#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
class MeshAttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Mesh = CreateMeshForTests();
        const std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        m_Mesh->SetVertices(positions.data(), 4);
    }
    void TearDown() override { DestroyObjectForTests(m_Mesh); }
    Mesh* m_Mesh = nullptr;
};

TEST_F(MeshAttributesTest, SizeChecksKeepOldValuesAndEmptyArraysRemove)
{
    const std::vector<Vector3f> normals(4, Vector3f(0, 0, 1));
    m_Mesh->SetNormals(normals.data(), 4);
    ASSERT_TRUE(m_Mesh->HasChannel(kShaderChannelNormal));
    const std::vector<Vector3f> five(5, Vector3f(1, 0, 0));
    LogTestCapture capture;
    m_Mesh->SetNormals(five.data(), 5);
    EXPECT_TRUE(capture.HasEntry(
        "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    std::vector<Vector3f> out(4);
    m_Mesh->ExtractNormals(out.data());
    EXPECT_EQ(out[3].z, 1.0f);
    const std::vector<Color32> colors(3);
    m_Mesh->SetColors32(colors.data(), 3);
    EXPECT_TRUE(capture.HasEntry(
        "Mesh.colors is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."));
    m_Mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(m_Mesh->HasChannel(kShaderChannelNormal));
    EXPECT_FALSE(m_Mesh->HasChannel(-1));

    const std::vector<float> uvs(20, 0.5f);
    {
        LogTestCapture quiet;
        m_Mesh->SetUVs(0, uvs.data(), 5, 4);
        m_Mesh->SetUVs(8, uvs.data(), 2, 4);
        EXPECT_TRUE(quiet.Messages().empty());
    }
    EXPECT_FALSE(m_Mesh->HasChannel(kShaderChannelTexCoord0));
    m_Mesh->SetUVs(1, uvs.data(), 3, 4);
    EXPECT_EQ(m_Mesh->GetContents().vertexData.GetChannel(kShaderChannelTexCoord1).GetDimension(), 3);
    EXPECT_EQ(m_Mesh->FindBestUVChannel(kShaderChannelTexCoord2), kShaderChannelTexCoord1);
    EXPECT_EQ(m_Mesh->FindBestUVChannel(kShaderChannelTexCoord0), -1);
}

TEST_F(MeshAttributesTest, GrowingPositionsFillsDefaultsAndRecomputesBounds)
{
    const std::vector<Color32> colors(4, Color32(1, 2, 3, 4));
    m_Mesh->SetColors32(colors.data(), 4);
    const std::vector<Vector3f> normals(4, Vector3f(0, 0, 1));
    m_Mesh->SetNormals(normals.data(), 4);
    const AABB before = m_Mesh->GetLocalAABB();
    EXPECT_EQ(before.m_Extent, Vector3f(0.5f, 0.5f, 0.5f));
    const std::vector<Vector3f> same = {{0, 0, 0}, {9, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    m_Mesh->SetVertices(same.data(), 4);
    EXPECT_EQ(m_Mesh->GetLocalAABB().m_Extent, before.m_Extent); // same count: bounds left alone

    const std::vector<Vector3f> six = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 0, 0}, {0, 0, 0}};
    m_Mesh->SetVertices(six.data(), 6);
    EXPECT_EQ(m_Mesh->GetLocalAABB().m_Extent.x, 2.0f);
    std::vector<Color32> outColors(6);
    m_Mesh->ExtractColors32(outColors.data());
    EXPECT_EQ(outColors[3].r, 1);
    EXPECT_EQ(outColors[5].r, 255);
    EXPECT_EQ(outColors[5].a, 255);
    std::vector<Vector3f> outNormals(6);
    m_Mesh->ExtractNormals(outNormals.data());
    EXPECT_EQ(outNormals[4].z, 0.0f);
    std::vector<ColorRGBA> floats(6);
    m_Mesh->ExtractColors(floats.data());
    EXPECT_EQ(floats[0].a, 4.0f / 255.0f);

    const uint16_t tri[] = {3, 4, 5};
    ASSERT_TRUE(m_Mesh->SetIndices16(tri, 3, 0, kPrimitiveTriangles, false, 0));
    LogTestCapture capture;
    m_Mesh->SetVertices(six.data(), 4);
    EXPECT_TRUE(capture.HasEntry("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                                 "referenced by the triangles array."));
    EXPECT_EQ(m_Mesh->GetVertexCount(), 6u);
}

TEST_F(MeshAttributesTest, BoneWeightsSwitchStreamsAndReduce)
{
    std::vector<BoneWeights4> weights(4, BoneWeights4{{0.5f, 0.3f, 0.2f, 0}, {1, 2, 3, 0}});
    weights[1] = BoneWeights4{{0, 0, 0, 0}, {4, 5, 0, 0}};
    LogTestCapture capture;
    EXPECT_FALSE(m_Mesh->SetBoneWeights(weights.data(), 3));
    EXPECT_TRUE(capture.HasEntry("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as "
                                 "the Mesh.vertices array."));
    const std::vector<Vector3f> normals(4, Vector3f(0, 0, 1));
    m_Mesh->SetNormals(normals.data(), 4);
    ASSERT_TRUE(m_Mesh->SetBoneWeights(weights.data(), 4));
    // Position and normal stay in stream 0; the skinned layout has the rest in stream 1, empty here.
    EXPECT_EQ(m_Mesh->GetVertexStreamsLayout().channelMasks[1], 0xff8u);
    const std::vector<Vector2f> uv(4, Vector2f(0.25f, 0.75f));
    m_Mesh->SetUVs2(0, uv.data(), 4);
    EXPECT_EQ(m_Mesh->GetContents().vertexData.GetActiveStreamCount(), 2);
    std::vector<float> outUV(8);
    m_Mesh->ExtractUVs(0, outUV.data(), 2);
    EXPECT_EQ(outUV[7], 0.75f);
    m_Mesh->SetUVs2(0, nullptr, 0);
    EXPECT_EQ(m_Mesh->GetContents().vertexData.GetActiveStreamCount(), 1);

    const BoneWeights2* two = static_cast<const BoneWeights2*>(m_Mesh->GetBoneWeights(2));
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.625f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.375f);
    EXPECT_EQ(two[1].weight[0], 1.0f); // zero sum: all on the first bone, no NaN
    EXPECT_EQ(two[1].weight[1], 0.0f);
    EXPECT_EQ(static_cast<const int32_t*>(m_Mesh->GetBoneWeights(1))[1], 4);
    EXPECT_EQ(m_Mesh->GetBoneWeights(3), nullptr);

    ASSERT_TRUE(m_Mesh->SetBoneWeights(nullptr, 0));
    EXPECT_EQ(m_Mesh->GetContents().vertexData.GetActiveStreamCount(), 1);
    EXPECT_EQ(m_Mesh->GetBoneWeights(4), nullptr);
}

TEST_F(MeshAttributesTest, DeviceFormatsAndRawStreamAccess)
{
    m_Mesh->AddChannelWithFormat(kShaderChannelNormal, kChannelFormatSNorm8, 3); // 3 bytes cannot be fetched
    m_Mesh->ApplyDeviceVertexFormats();
    const ChannelInfo& normal = m_Mesh->GetContents().vertexData.GetChannel(kShaderChannelNormal);
    EXPECT_EQ(normal.format, kChannelFormatFloat);
    EXPECT_EQ(normal.GetDimension(), 3);

    const uint32_t stride = m_Mesh->GetContents().vertexData.GetStream(0).stride;
    std::vector<uint8_t> bytes(4 * stride, 0);
    LogTestCapture capture;
    m_Mesh->GetVertexData(bytes.data(), stride + 1, 4, 0);
    m_Mesh->GetVertexData(bytes.data(), stride, 3, 0);
    m_Mesh->GetVertexData(bytes.data(), stride, 4, 4);
    m_Mesh->SetVertexData(bytes.data(), stride, 4, 1, 0);
    m_Mesh->SetVertexData(bytes.data(), stride, 1, 5, 0);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"Array in GetVertexData() has wrong element size. Got 25 but expected 24.",
                                        "Array in GetVertexData() has wrong size. Got 3 but expected 4.",
                                        "Invalid stream index in GetVertexData", "Invalid count in SetVertexDataRange()",
                                        "Invalid destOffset in SetVertexDataRange()"}));
    m_Mesh->GetVertexData(bytes.data(), stride, 4, 0);
    float x;
    std::memcpy(&x, bytes.data() + stride, 4);
    EXPECT_EQ(x, 1.0f);
    const float moved = 7.0f;
    std::memcpy(bytes.data(), &moved, 4);
    m_Mesh->SetVertexData(bytes.data(), stride, 1, 3, 0);
    std::vector<Vector3f> positions(4);
    m_Mesh->ExtractVertices(positions.data());
    EXPECT_EQ(positions[3].x, 7.0f);
}
} // namespace
