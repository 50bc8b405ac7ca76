#include "Runtime/Graphics/Mesh/MeshBatching.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshContents.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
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
    FillTestMeshContents(*contents, vertices, indices, channels, topology, layout);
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

namespace
{
std::vector<int32_t> g_DrawnAlone;

void RecordDrawnAlone(const RenderNodeQueue&, int32_t nodeIndex, uint32_t, int32_t)
{
    g_DrawnAlone.push_back(nodeIndex);
}

void ReleaseNodeMeshData(RenderNode& node)
{
    MeshDrawBuffers::Release(*static_cast<MeshDrawBuffers*>(node.customDrawData));
}
} // namespace

// Mesh nodes over the memory device, each holding its contents and one vertex buffer; the index buffer is the
// contents' own unless a static batch shares one.
class MeshNodeBatchTest : public MeshBatchingDrawTest
{
protected:
    void SetUp() override
    {
        MeshBatchingDrawTest::SetUp();
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&device);
        g_DrawnAlone.clear();
    }
    void TearDown() override
    {
        queue.Clear();
        for (GfxBuffer* buffer : m_Buffers)
            device.DeleteBuffer(buffer);
        SetGfxDevice(m_Previous);
        MeshBatchingDrawTest::TearDown();
    }
    GfxBuffer* MakeBuffer(uint32_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        m_Buffers.push_back(device.CreateBuffer(desc, nullptr, 0));
        return m_Buffers.back();
    }
    int32_t AddNode(const ContentsPtr& contents, uint32_t transformType = 0, uint32_t staticBatch = 0,
                    GfxBuffer* indexBuffer = nullptr, int32_t rendererType = kRendererTypeMesh)
    {
        const int32_t index = queue.AddNode();
        RenderNode& node = queue.GetNode(index);
        node.rendererType = rendererType;
        node.worldMatrix = Matrix4x4f::Identity();
        node.transformType = transformType;
        node.staticBatchIndex = staticBatch;
        MeshDrawBuffers* data = new (queue.AllocateDrawData(sizeof(MeshDrawBuffers))) MeshDrawBuffers();
        data->contents = AcquireMeshContents(contents.get());
        data->vertexBuffer = MakeBuffer(contents->vertexData.GetDataSize());
        data->indexBuffer = indexBuffer != nullptr ? indexBuffer : MakeBuffer(uint32_t(contents->indexBuffer.size()));
        node.customDrawData = data;
        node.drawSingle = RecordDrawnAlone;
        node.cleanup = ReleaseNodeMeshData;
        return index;
    }
    void Draw(const std::vector<RenderNodeBatchEntry>& entries, bool dynamicBatching = true,
              const RenderNodeCustomBatcher* batcher = nullptr)
    {
        RenderNodeBatch batch;
        batch.entries = entries.data();
        batch.count = int32_t(entries.size());
        batch.settings.dynamicBatchingAllowed = dynamicBatching ? 1 : 0;
        batch.settings.customBatcher = batcher;
        DrawMeshNodeBatch(queue, batch, 0x11);
    }
    size_t DynamicDraws() const { return device.buffers != nullptr ? device.buffers->draws.size() : 0; }

    RenderNodeQueue queue;

private:
    GfxDevice* m_Previous = nullptr;
    std::vector<GfxBuffer*> m_Buffers;
};

TEST_F(MeshNodeBatchTest, SmallMeshesJoinOneDynamicDrawAndTheRestAreDrawnAlone)
{
    const ContentsPtr small = MakeMesh(4, 6), big = MakeMesh(301, 6);
    const int32_t a = AddNode(small), b = AddNode(small), mirrored = AddNode(small, 6), large = AddNode(big);
    Draw({{a, 0}, {b, 0}});
    EXPECT_EQ(1u, DynamicDraws());
    EXPECT_TRUE(g_DrawnAlone.empty());

    Draw({{a, 0}});
    EXPECT_EQ(1u, DynamicDraws()) << "a run of exactly one node is drawn alone";
    EXPECT_EQ(std::vector<int32_t>{a}, g_DrawnAlone);

    g_DrawnAlone.clear();
    Draw({{a, 0}, {mirrored, 0}, {large, 0}, {b, 0}});
    EXPECT_EQ(1u, DynamicDraws()) << "mirrored and 301-vertex meshes break every run";
    EXPECT_EQ((std::vector<int32_t>{a, mirrored, large, b}), g_DrawnAlone);

    g_DrawnAlone.clear();
    Draw({{a, 0}, {b, 0}}, false);
    EXPECT_EQ((std::vector<int32_t>{a, b}), g_DrawnAlone) << "the pass does not allow dynamic batching";
}

TEST_F(MeshNodeBatchTest, StaticBatchMembersWithTouchingRangesDrawAsOneRange)
{
    ContentsPtr combined = MakeMesh(8, 9);
    combined->subMeshes[0].indexCount = 6;
    SubMesh second = combined->subMeshes[0];
    second.firstByte = 12;
    second.indexCount = 3;
    combined->subMeshes.push_back(second);
    GfxBuffer* shared = MakeBuffer(18);
    const int32_t a = AddNode(combined, 0, 7, shared), b = AddNode(combined, 0, 7, shared);
    const int32_t other = AddNode(combined, 0, 8, shared);
    Draw({{a, 0}, {b, 1}, {other, 0}});
    ASSERT_EQ(2u, device.drawCalls.size()) << "the third node is in another static batch";
    EXPECT_EQ(shared, device.drawCalls[0].indexBuffer);
    ASSERT_EQ(1u, device.drawCalls[0].ranges.size());
    EXPECT_EQ(9u, device.drawCalls[0].ranges[0].indexCount);
    EXPECT_EQ(0u, DynamicDraws());
    EXPECT_TRUE(g_DrawnAlone.empty());
}

TEST_F(MeshNodeBatchTest, NodesWithoutMeshBuffersAndCustomBatchers)
{
    const ContentsPtr small = MakeMesh(4, 6);
    const int32_t mesh = AddNode(small);
    const int32_t noBuffers = AddNode(small);
    static_cast<MeshDrawBuffers*>(queue.GetNode(noBuffers).customDrawData)->vertexBuffer = nullptr;
    const int32_t foreign = AddNode(small, 0, 0, nullptr, 5); // neither a mesh nor an intermediate renderer
    Draw({{noBuffers, 0}, {foreign, 0}, {mesh, 3}, {99, 0}});
    EXPECT_EQ((std::vector<int32_t>{foreign, mesh}), g_DrawnAlone)
        << "a mesh node without buffers and an unknown node are skipped; others are drawn alone";

    struct Seen
    {
        int32_t count = 0;
        uint32_t channels = 0;
        bool fetched = false;
    } seen;
    RenderNodeCustomBatcher batcher;
    batcher.userData = &seen;
    batcher.draw = [](void* user, const RenderNodeQueue& q, const RenderNodeBatch& batch, uint32_t channels,
                      RenderNodeGetDrawBuffersFunc fetch) {
        Seen& s = *static_cast<Seen*>(user);
        s.count = batch.count;
        s.channels = channels;
        MeshBuffers buffers;
        s.fetched = fetch(q.GetNode(batch.entries[0].nodeIndex), 0, channels, &buffers) && buffers.streamCount == 1;
    };
    g_DrawnAlone.clear();
    Draw({{mesh, 0}, {mesh, 0}}, true, &batcher);
    EXPECT_EQ(2, seen.count);
    EXPECT_EQ(0x11u, seen.channels);
    EXPECT_TRUE(seen.fetched);
    EXPECT_TRUE(g_DrawnAlone.empty());
    EXPECT_EQ(0u, DynamicDraws());
}
