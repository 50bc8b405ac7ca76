#include "Runtime/Camera/InstancedMeshIntermediateRenderer.h"

#include <gtest/gtest.h>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.SetName(text);
    return name;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m = Matrix4x4f::Identity();
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// A 4-vertex, 6-index mesh with bounds centred at (1, 2, 3) on the recording device.
class IntermediateRendererTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!FastPropertyNameRegistry::Exists())
            FastPropertyNameRegistry::StaticInitialize();
        mesh = CreateMeshForTests();
        mesh->AwakeFromLoad(0);
        FillTestMeshContents(mesh->GetWritableContents(), 4, 6);
        mesh->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
        GfxBufferDesc desc;
        desc.size = 40;
        arguments = device.CreateBuffer(desc, nullptr, 0);
    }
    void TearDown() override
    {
        queue.Clear();
        if (mesh != nullptr)
            DestroyObjectForTests(mesh);
        device.DeleteBuffer(arguments);
        CleanupIntermediateRendererPools();
    }
    InstancedMeshIntermediateRenderer* CreateInstanced(const Matrix4x4f* matrices, int32_t count,
                                                       uint32_t probeUsage = 0, const ShaderPropertyTable* block = nullptr)
    {
        return InstancedMeshIntermediateRenderer::Create(mesh, 0, 42, 1, true, 3, probeUsage, 55, matrices, count,
                                                         block);
    }

    RecordingGfxDevice device;
    Mesh* mesh = nullptr;
    GfxBuffer* arguments = nullptr;
    RenderNodeQueue queue;
};
} // namespace

TEST_F(IntermediateRendererTest, InstancedBoundsCoverEveryInstance)
{
    const Matrix4x4f one = Translation(10, 0, 0);
    InstancedMeshIntermediateRenderer* single = CreateInstanced(&one, 1);
    AABB expected;
    TransformAABB(mesh->GetLocalAABB(), one, expected);
    EXPECT_EQ(expected.m_Center, single->GetWorldBounds().m_Center);
    EXPECT_EQ(expected.m_Extent, single->GetWorldBounds().m_Extent);
    EXPECT_EQ(Vector3f(0, 0, 0), single->GetLocalBounds().m_Center) << "the world matrix carries the centre";
    EXPECT_EQ(expected.m_Center, single->GetWorldMatrix().GetPosition());
    EXPECT_EQ(42, single->GetMaterialInstanceID());
    EXPECT_EQ(3, single->GetLayer());
    InstancedMeshIntermediateRenderer::Destroy(single);

    const Matrix4x4f two[2] = {Translation(-10, 0, 0), Translation(10, 0, 0)};
    InstancedMeshIntermediateRenderer* both = CreateInstanced(two, 2);
    EXPECT_EQ(Vector3f(1, 2, 3), both->GetWorldBounds().m_Center);
    EXPECT_EQ(Vector3f(11, 1, 1), both->GetWorldBounds().m_Extent);
    InstancedMeshIntermediateRenderer::Destroy(both);
}

TEST_F(IntermediateRendererTest, InstancedPropertiesCarryTheBlockAndTheMatrices)
{
    ShaderPropertyTable block(kMemShader);
    const float tint = 0.5f;
    block.SetArrayProperty(Name("_Tint"), kShaderPropFloat, &tint, 1);
    const Matrix4x4f matrices[3] = {Translation(0, 0, 0), Translation(1, 0, 0), Translation(2, 0, 0)};
    InstancedMeshIntermediateRenderer* renderer = CreateInstanced(matrices, 3, 0, &block);
    const ShaderPropertyTable& table = renderer->GetInstanceProperties()->table;
    EXPECT_GE(table.FindInSection(Name("_Tint"), kShaderPropFloat), 0);
    const int array = table.FindInSection(Name("tolvo_ObjectToWorldArray"), kShaderPropMatrix);
    ASSERT_GE(array, 0);
    EXPECT_EQ(3, table.GetArraySize(array));
    EXPECT_EQ(3, renderer->GetInstanceProperties()->instanceCount);
    InstancedMeshIntermediateRenderer::Destroy(renderer);
}

TEST_F(IntermediateRendererTest, ProxyVolumeKeptOnlyForProxyVolumeUsage)
{
    const Matrix4x4f one = Translation(0, 0, 0);
    const struct
    {
        uint32_t usage;
        int32_t proxy;
    } cases[] = {{0, 0}, {1, 0}, {2, 55}, {4, 0}};
    for (const auto& c : cases)
    {
        InstancedMeshIntermediateRenderer* renderer = CreateInstanced(&one, 1, c.usage);
        EXPECT_EQ(c.proxy, renderer->GetProxyVolumeInstanceID()) << c.usage;
        EXPECT_EQ(c.usage, renderer->GetLightProbeUsage());
        InstancedMeshIntermediateRenderer::Destroy(renderer);
    }
}

TEST_F(IntermediateRendererTest, InstancedNodesShareThePropertiesUntilCleanedUp)
{
    const Matrix4x4f matrices[2] = {Translation(0, 0, 0), Translation(1, 0, 0)};
    InstancedMeshIntermediateRenderer* renderer = CreateInstanced(matrices, 2, 1);
    const int32_t index = renderer->AddAsRenderNode(queue);
    ASSERT_EQ(0, index);
    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(uint32_t(kRenderNodeDrawInstanced), node.drawKind);
    EXPECT_EQ(kRendererTypeIntermediate, node.rendererType);
    EXPECT_EQ(mesh->GetMeshID(), node.meshLayoutKey);
    EXPECT_EQ(1, node.lightProbeUsage);
    EXPECT_EQ(2, renderer->GetInstanceProperties()->refCount.load());
    EXPECT_NE(nullptr, mesh->GetVertexGfxBuffer()) << "pending geometry is uploaded first";

    const RenderNodeBatchEntry entry = {index, 0};
    RenderNodeBatch batch;
    batch.entries = &entry;
    batch.count = 1;
    device.ClearCalls();
    node.drawBatch(queue, batch, 0x11);
    ASSERT_EQ(1u, device.CallsNamed("ApplyShaderProperties").size());
    ASSERT_EQ(1u, device.CallsNamed("DrawBuffers").size());

    queue.Clear();
    EXPECT_EQ(1, renderer->GetInstanceProperties()->refCount.load());
    InstancedMeshIntermediateRenderer::Destroy(renderer);
}

TEST_F(IntermediateRendererTest, IndirectRenderersNeedArgumentsAndDrawFromThem)
{
    const AABB bounds(Vector3f(5, 0, 0), Vector3f(2, 2, 2));
    EXPECT_EQ(nullptr, IndirectMeshIntermediateRenderer::Create(mesh, 0, 42, bounds, 0, false, 0, 0, 0, nullptr, 0));
    IndirectMeshIntermediateRenderer* renderer =
        IndirectMeshIntermediateRenderer::Create(mesh, 0, 42, bounds, 0, false, 0, 2, 9, arguments, 20);
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(Vector3f(5, 0, 0), renderer->GetWorldMatrix().GetPosition());
    EXPECT_EQ(Vector3f(2, 2, 2), renderer->GetLocalBounds().m_Extent);
    EXPECT_EQ(9, renderer->GetProxyVolumeInstanceID());
    const int32_t index = renderer->AddAsRenderNode(queue);
    ASSERT_EQ(0, index);
    EXPECT_EQ(uint32_t(kRenderNodeDrawIndirect), queue.GetNode(index).drawKind);
    device.ClearCalls();
    queue.GetNode(index).drawSingle(queue, index, 0x11, 0);
    EXPECT_EQ((std::vector<std::string>{"SetOddNegativeScale 0"}), device.CallsNamed("SetOddNegativeScale"));
    const std::vector<std::string> drawn = device.CallsNamed("DrawBuffersIndirect");
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(" 20", drawn[0].substr(drawn[0].size() - 3));
    IndirectMeshIntermediateRenderer::Destroy(renderer);
}

TEST_F(IntermediateRendererTest, ADestroyedMeshAddsNoNode)
{
    const Matrix4x4f one = Translation(0, 0, 0);
    InstancedMeshIntermediateRenderer* instanced = CreateInstanced(&one, 1);
    IndirectMeshIntermediateRenderer* indirect = IndirectMeshIntermediateRenderer::Create(
        mesh, 0, 42, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0, false, 0, 0, 0, arguments, 0);
    DestroyObjectForTests(mesh);
    mesh = nullptr;
    EXPECT_EQ(nullptr, instanced->GetMesh());
    EXPECT_EQ(-1, instanced->AddAsRenderNode(queue));
    EXPECT_EQ(-1, indirect->AddAsRenderNode(queue));
    EXPECT_EQ(0, queue.GetNodeCount());
    InstancedMeshIntermediateRenderer::Destroy(instanced);
    IndirectMeshIntermediateRenderer::Destroy(indirect);
}

TEST(RenderNodeQueue, DrawDataGrowsByPagesAndCleansUpNodes)
{
    RenderNodeQueue queue;
    static int cleaned = 0;
    cleaned = 0;
    for (int i = 0; i < 3; ++i)
        queue.GetNode(queue.AddNode()).cleanup = [](RenderNode&) { ++cleaned; };
    void* a = queue.AllocateDrawData(20008);
    void* b = queue.AllocateDrawData(12000);
    EXPECT_EQ(1u, queue.GetDrawDataPageCount());
    EXPECT_EQ(20016u, size_t(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a)));
    queue.AllocateDrawData(1000);
    EXPECT_EQ(2u, queue.GetDrawDataPageCount()) << "a page is 32768 bytes";
    queue.AllocateDrawData(40000);
    EXPECT_EQ(3u, queue.GetDrawDataPageCount()) << "a larger request gets a page of its own";
    queue.Clear();
    EXPECT_EQ(3, cleaned);
    EXPECT_EQ(0, queue.GetNodeCount());
    EXPECT_EQ(0u, queue.GetDrawDataPageCount());
}

TEST_F(IntermediateRendererTest, ScenesOwnTheirRenderersUntilCleared)
{
    const Matrix4x4f one = Translation(0, 0, 0);
    RendererScene& global = GetRendererScene();
    global.AddIntermediateRenderer(CreateInstanced(&one, 1));
    global.AddIntermediateRenderer(CreateInstanced(&one, 1), 77);
    global.AddIntermediateRenderer(IndirectMeshIntermediateRenderer::Create(
                                       mesh, 0, 42, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 0, false, 0, 0, 0,
                                       arguments, 0),
                                   77);
    EXPECT_EQ(1, global.GetIntermediateRendererCount());
    ASSERT_NE(nullptr, GetCameraIntermediateRenderers().Find(77));
    EXPECT_EQ(2, GetCameraIntermediateRenderers().Find(77)->GetIntermediateRendererCount());

    GetCameraIntermediateRenderers().ResizeList(77, 1);
    EXPECT_EQ(1, GetCameraIntermediateRenderers().Find(77)->GetIntermediateRendererCount());
    ClearCameraIntermediateRenderers();
    EXPECT_EQ(0, GetCameraIntermediateRenderers().Find(77)->GetIntermediateRendererCount());
    EXPECT_EQ(1, global.GetIntermediateRendererCount()) << "the global scene has its own clearing entry";
    ClearIntermediateRenderers();
    EXPECT_EQ(0, global.GetIntermediateRendererCount());
}
