#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Strings/CoreString.h"

namespace
{
TEST(BlendShapeData, FramesKeepOnlySignificantDeltas)
{
    const std::vector<Vector3f> positions = {{0, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}};
    const std::vector<Vector3f> normals = {{0, 0, 0}, {0.001f, 0, 0}, {0, 0, 0}, {1e-5f, 0, 0}};
    dynamic_array<BlendShapeVertex> vertices(kMemDynamicArray);
    MeshBlendShape empty;
    const std::vector<Vector3f> zeros(4, Vector3f(0, 0, 0));
    EXPECT_EQ(AppendBlendShapeFrameVertices(zeros.data(), zeros.data(), nullptr, vertices, empty, 4), 4);
    EXPECT_EQ(empty.vertexCount, 0u);
    EXPECT_FALSE(empty.hasNormals);

    MeshBlendShape frame;
    AppendBlendShapeFrameVertices(positions.data(), normals.data(), nullptr, vertices, frame, 4);
    EXPECT_EQ(frame.firstVertex, 0u);
    ASSERT_EQ(frame.vertexCount, 2u); // vertex 1 for its normal, vertex 2 for its position
    EXPECT_EQ(vertices[0].index, 1u);
    EXPECT_EQ(vertices[1].index, 2u);
    EXPECT_TRUE(frame.hasNormals);
    EXPECT_FALSE(frame.hasTangents);

    std::vector<Vector3f> outV(4), outN(4), outT(4, Vector3f(9, 9, 9));
    ExpandBlendShapeFrame(outV.data(), outN.data(), outT.data(), vertices, frame, 4);
    EXPECT_EQ(outV[2].x, 0.5f);
    EXPECT_EQ(outN[1].x, 0.001f);
    EXPECT_EQ(outT[1].x, 0.0f); // no tangents stored: zero even when asked for

    MeshBlendShape smallNormals;
    AppendBlendShapeFrameVertices(zeros.data(), std::vector<Vector3f>(4, Vector3f(1e-5f, 0, 0)).data(), nullptr,
                                  vertices, smallNormals, 4);
    EXPECT_FALSE(smallNormals.hasNormals);
    EXPECT_EQ(smallNormals.vertexCount, 0u);
}

TEST(BlendShapeData, ExpansionSkipsIndicesBeyondTheArrays)
{
    dynamic_array<BlendShapeVertex> vertices(kMemDynamicArray);
    vertices.push_back({{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1});
    vertices.push_back({{2, 0, 0}, {0, 0, 0}, {0, 0, 0}, 5});
    MeshBlendShape frame;
    frame.vertexCount = 2;
    std::vector<Vector3f> out(2, Vector3f(7, 7, 7));
    ExpandBlendShapeFrame(out.data(), nullptr, nullptr, vertices, frame, 2);
    EXPECT_EQ(out[0].x, 0.0f);
    EXPECT_EQ(out[1].x, 1.0f);
}

TEST(BlendShapeData, ChannelsByNameAndHash)
{
    BlendShapeData data;
    data.channels.resize(3);
    data.channels[0].Init(CoreString("Smile"), 0, 1);
    data.channels[1].Init(CoreString("Blink"), 1, 2);
    data.channels[2].Init(CoreString("Smile"), 3, 1);
    EXPECT_EQ(data.channels[1].frameCount, 2);
    EXPECT_EQ(data.FindChannelByHash(data.channels[2].nameHash), 0);
    EXPECT_EQ(data.FindChannelByName("Blink"), 1);
    EXPECT_EQ(data.FindChannelByName("blink"), -1);
    EXPECT_STREQ(data.GetChannelName(1), "Blink");
    EXPECT_STREQ(data.GetChannelName(-1), "");
    EXPECT_STREQ(data.GetChannelName(3), "");
    MeshBlendShapeChannel emptyName;
    emptyName.Init(CoreString(""), 0, 0);
    EXPECT_EQ(emptyName.nameHash, 0u);
    // CRC-32 check value of the standard: "123456789" gives 0xCBF43926.
    MeshBlendShapeChannel check;
    check.Init(CoreString("123456789"), 0, 0);
    EXPECT_EQ(check.nameHash, 0xCBF43926u);
    data.Clear();
    EXPECT_TRUE(data.channels.empty());
    EXPECT_EQ(data.vertices.capacity(), 0u);
}
} // namespace
