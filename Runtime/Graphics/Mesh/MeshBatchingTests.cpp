#include "Runtime/Graphics/Mesh/MeshBatching.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshContents.h"
#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"
#include "Runtime/Jobs/JobTestFixture.h"

namespace
{
struct ContentsRelease
{
    void operator()(MeshContents* contents) const { ReleaseMeshContents(contents); }
};
typedef std::unique_ptr<MeshContents, ContentsRelease> ContentsPtr;

// A mesh of `vertices` vertices (x = number, UV0 = (number, 1) when asked) and one sub-mesh of `indices` indices.
ContentsPtr MakeMesh(uint32_t vertices, uint32_t indices, uint32_t channels = 0x11,
                     int32_t topology = kPrimitiveTriangles,
                     const VertexChannelsLayout& layout = kDefaultVertexChannelsLayout)
{
    ContentsPtr contents(CreateMeshContents(kMemVertexData));
    contents->vertexData.Resize(vertices, channels, 0, kDefaultVertexStreamsLayout, layout);
    for (uint32_t v = 0; v < vertices; ++v)
    {
        WriteVertexElement(contents->vertexData, 0, v, 0, float(v));
        WriteVertexElement(contents->vertexData, 0, v, 1, 0.0f);
        WriteVertexElement(contents->vertexData, 0, v, 2, 0.0f);
        if ((channels & 0x10) && layout.channels[4].format == kChannelFormatFloat)
        {
            WriteVertexElement(contents->vertexData, 4, v, 0, float(v));
            WriteVertexElement(contents->vertexData, 4, v, 1, 1.0f);
        }
    }
    contents->indexBuffer.resize_uninitialized(size_t(indices) * 2);
    for (uint32_t i = 0; i < indices; ++i)
    {
        const uint16_t index = uint16_t(i % vertices);
        std::memcpy(contents->indexBuffer.data() + 2 * i, &index, 2);
    }
    SubMesh sub;
    sub.indexCount = indices;
    sub.topology = static_cast<MeshTopology>(topology);
    sub.vertexCount = vertices;
    contents->subMeshes.push_back(sub);
    return contents;
}

MeshBatchEntry Entry(const ContentsPtr& contents, float x = 0, uint32_t transformType = 0)
{
    MeshBatchEntry entry;
    entry.contents = contents.get();
    entry.matrix = Matrix4x4f::Identity();
    entry.matrix.SetPosition(Vector3f(x, 0, 0));
    entry.transformType = transformType;
    return entry;
}
} // namespace

TEST(MeshBatching, RunsStopAtTheMeshLimitsAndLayouts)
{
    const ContentsPtr small = MakeMesh(4, 6), other = MakeMesh(3, 3), big = MakeMesh(301, 6);
    const ContentsPtr noUV = MakeMesh(4, 6, 0x1);
    const ContentsPtr halfUV =
        MakeMesh(4, 6, 0x11, kPrimitiveTriangles, MakeChannelsLayout(4, kChannelFormatFloat16, 2));
    const ContentsPtr strip = MakeMesh(4, 4, 0x11, kPrimitiveTriangleStrip);
    const struct
    {
        const char* what;
        std::vector<MeshBatchEntry> entries;
        uint32_t channels;
        int32_t run;
    } cases[] = {
        {"three small meshes", {Entry(small), Entry(other), Entry(small)}, 0x11, 3},
        {"301 vertices first", {Entry(big), Entry(small)}, 0x11, 0},
        {"301 vertices next", {Entry(small), Entry(big), Entry(small)}, 0x11, 1},
        {"mirrored first", {Entry(small, 0, 6), Entry(small)}, 0x11, 0},
        {"mirrored next", {Entry(small), Entry(small, 0, 6)}, 0x11, 1},
        {"another UV format", {Entry(small), Entry(halfUV)}, 0x11, 1},
        {"another topology", {Entry(small), Entry(strip)}, 0x11, 1},
        {"UV the pass does not read", {Entry(small), Entry(noUV)}, 0x1, 2},
        {"UV the pass reads", {Entry(small), Entry(noUV)}, 0x11, 1},
        {"strips", {Entry(strip), Entry(strip)}, 0x11, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run, FindDynamicMeshRun(c.entries.data(), int32_t(c.entries.size()), 0, c.channels)) << c.what;

    // 226 vertices with 4 channels of the extended mask (position, colour..UV1 read as colour, UV0, UV1) pass 900.
    const ContentsPtr wide = MakeMesh(226, 6, 0x21);
    const std::vector<MeshBatchEntry> twoWide = {Entry(wide), Entry(wide)};
    EXPECT_EQ(0, FindDynamicMeshRun(twoWide.data(), 2, 0, 0x29));
    EXPECT_EQ(2, FindDynamicMeshRun(twoWide.data(), 2, 0, 0x21));

    // 3000 indices each: ten fit under 32000.
    const ContentsPtr many = MakeMesh(300, 3000);
    const std::vector<MeshBatchEntry> eleven(11, Entry(many));
    EXPECT_EQ(10, FindDynamicMeshRun(eleven.data(), 11, 0, 0x11));
    EXPECT_EQ(1, FindDynamicMeshRun(eleven.data(), 11, 10, 0x11));
}

TEST(MeshBatching, TransformFlagsFromTheMeshAndThePass)
{
    const ContentsPtr positions = MakeMesh(3, 3, 0x1), lit = MakeMesh(3, 3, 0x7);
    EXPECT_EQ(0u, GetMeshBatchTransformFlags(*positions, 0x1, 0));
    EXPECT_EQ(uint32_t(kTransformVertexMakeNormal | kTransformVertexMakeColor | kTransformVertexMakeTangent |
                       kTransformVertexAppendUV),
              GetMeshBatchTransformFlags(*positions, 0x1F, 0));
    EXPECT_EQ(uint32_t(kTransformVertexNormals | kTransformVertexTangents), GetMeshBatchTransformFlags(*lit, 0x7, 0));
    EXPECT_EQ(uint32_t(kTransformVertexNormals | kTransformVertexTangents | kTransformVertexInverseTransposeNormals),
              GetMeshBatchTransformFlags(*lit, 0x7, 2));
    EXPECT_EQ(uint32_t(kTransformVertexNormals | kTransformVertexTangents), GetMeshBatchTransformFlags(*lit, 0x5, 2));
}

class MeshBatchingDrawTest : public JobSystemTest
{
protected:
    MemoryGfxDevice device;
};

TEST_F(MeshBatchingDrawTest, ARunIsTransformedIntoOneDraw)
{
    struct Vertex
    {
        float x, y, z, u, v;
    };
    const ContentsPtr a = MakeMesh(4, 6), b = MakeMesh(3, 3);
    const std::vector<MeshBatchEntry> entries = {Entry(a), Entry(b, 100)};
    ASSERT_EQ(2, FindDynamicMeshRun(entries.data(), 2, 0, 0x11));
    EXPECT_EQ(1, DrawDynamicMeshRun(device, entries.data(), 2, 0x11, 2));
    ASSERT_EQ(1u, device.buffers->draws.size());
    const std::vector<Vertex> v = device.buffers->draws[0].Vertices<Vertex>();
    ASSERT_EQ(7u, v.size());
    EXPECT_EQ(3.0f, v[3].x);
    EXPECT_EQ(3.0f, v[3].u);
    EXPECT_EQ(102.0f, v[6].x);
    EXPECT_EQ(2.0f, v[6].u);
    EXPECT_EQ(1.0f, v[6].v);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 0, 1, 4, 5, 6}), device.buffers->draws[0].indices);
    EXPECT_EQ(0, DrawDynamicMeshRun(device, entries.data(), 1, 0x11, 2)) << "a run of one is drawn alone";
}
