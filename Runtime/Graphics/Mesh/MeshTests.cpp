#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
std::vector<std::string> g_Received;

void Receive(Object* receiver, int32_t, MessageData& data)
{
    const Object* sender = reinterpret_cast<const Object*>(data.value);
    g_Received.push_back(std::string(receiver->GetName()) + ":" + (sender != nullptr ? sender->GetName() : "none"));
}

struct RecordingListener : MeshListener
{
    int destroyed = 0;
    int boundsChanged = 0;
    void OnMeshDestroyed(Mesh&) override { ++destroyed; }
    void OnMeshBoundsChanged(Mesh&) override { ++boundsChanged; }
};

class MeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelForTests();
        static bool s_Registered = false;
        if (!s_Registered)
        {
            for (const MessageDescriptor* message : {&kOnDidModifyMesh, &kOnDidModifyMeshBounds, &kOnDidModifyMeshDelete})
                GetMessageDispatchTable().RegisterHandler(TestWidget::GetClassType(), *message, &Receive,
                                                          message == &kOnDidModifyMeshDelete ? Mesh::GetClassType()
                                                                                             : nullptr);
            GetMessageDispatchTable().CheckParameterTypes();
            s_Registered = true;
        }
        g_Received.clear();
        m_Mesh = CreateMeshForTests();
        m_Mesh->SetName("mesh");
        m_User = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                               kCreateObjectDefault);
        m_User->SetName("user");
        m_UserLinks = new MutualLinkList(m_User);
        m_Mesh->GetObjectUsers().AddLink(*m_UserLinks);
    }
    void TearDown() override
    {
        delete m_UserLinks;
        DestroyObjectForTests(m_User);
        if (m_Mesh != nullptr)
            DestroyObjectForTests(m_Mesh);
    }

    Mesh* m_Mesh = nullptr;
    Object* m_User = nullptr;
    MutualLinkList* m_UserLinks = nullptr;
};

TEST_F(MeshTest, FreshMeshState)
{
    EXPECT_EQ(m_Mesh->GetType()->GetPersistentTypeID(), 43);
    EXPECT_EQ(m_Mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(m_Mesh->GetVertexCount(), 0u);
    EXPECT_EQ(m_Mesh->GetLocalAABB().m_Extent, Vector3f(0, 0, 0));
    EXPECT_TRUE(m_Mesh->GetIsReadable());
    EXPECT_EQ(m_Mesh->GetIndexFormat(), kIndexFormat16);
    EXPECT_EQ(m_Mesh->GetDirtyFlags(), kMeshDirtyVertices | kMeshDirtyIndices);
    EXPECT_EQ(m_Mesh->GetSubMeshIndexPointer16(0), nullptr); // no index bytes yet
    EXPECT_EQ(m_Mesh->GetTriangleCollisionMesh(), nullptr);
}

TEST_F(MeshTest, MeshIDTakenOnFirstAwakeAndGivenBackAtCleanUp)
{
    EXPECT_EQ(m_Mesh->GetMeshID(), 0u);
    m_Mesh->AwakeFromLoad(kAwakeFromLoadCreatedFromCode);
    const uint32_t id = m_Mesh->GetMeshID();
    EXPECT_NE(id, 0u);
    m_Mesh->AwakeFromLoad(kAwakeFromLoadCreatedFromCode);
    EXPECT_EQ(m_Mesh->GetMeshID(), id); // a second wake keeps the id

    Mesh* other = CreateMeshForTests();
    other->AwakeFromLoad(kAwakeFromLoadCreatedFromCode);
    EXPECT_NE(other->GetMeshID(), 0u);
    EXPECT_NE(other->GetMeshID(), id);

    m_Mesh->CleanupBeforeDestroy();
    EXPECT_EQ(m_Mesh->GetMeshID(), 0u);
    DeleteObject(m_Mesh);
    // The freed index is handed out again.
    Mesh* third = CreateMeshForTests();
    third->AwakeFromLoad(kAwakeFromLoadCreatedFromCode);
    EXPECT_EQ(third->GetMeshID(), id);
    DestroyObjectForTests(third);
    DestroyObjectForTests(other);
    m_Mesh = nullptr;
}

TEST_F(MeshTest, HeldContentsStayUnchangedWhileTheMeshIsEdited)
{
    MeshContents& contents = m_Mesh->GetWritableContents();
    contents.vertexData.Resize(4, 1, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    WriteVertexElement<float>(contents.vertexData, 0, 3, 1, 5.0f);

    MeshContents* job = m_Mesh->AcquireContents();
    MeshContents& edited = m_Mesh->GetWritableContents();
    ASSERT_NE(&edited, job);
    WriteVertexElement<float>(edited.vertexData, 0, 3, 1, -5.0f);
    edited.subMeshes.push_back(SubMesh());
    EXPECT_EQ(ReadVertexElement<float>(job->vertexData, 0, 3, 1), 5.0f);
    EXPECT_EQ(job->subMeshes.size(), 1u);
    EXPECT_EQ(m_Mesh->GetSubMeshCount(), 2u);
    ReleaseMeshContents(job);
    // Sole holder again: further edits write in place.
    EXPECT_EQ(&m_Mesh->GetWritableContents(), &edited);
}

TEST_F(MeshTest, DirtyBitsCollisionAndNotification)
{
    m_Mesh->ClearDirtyFlags(kMeshDirtyVertices | kMeshDirtyIndices);
    m_Mesh->GetCachedBoneBoundsForTests().resize_initialized(2);
    m_Mesh->SetChannelsDirty(1u << kShaderChannelNormal, false);
    EXPECT_EQ(m_Mesh->GetDirtyFlags(), kMeshDirtyVertices);
    EXPECT_EQ(m_Mesh->GetCachedBoneBoundsForTests().size(), 2u); // normals alone keep the bone bounds
    EXPECT_EQ(g_Received, (std::vector<std::string>{"user:mesh"}));

    m_Mesh->SetChannelsDirty(1u << kShaderChannelVertex, true);
    EXPECT_EQ(m_Mesh->GetDirtyFlags(), kMeshDirtyVertices | kMeshDirtyIndices);
    EXPECT_TRUE(m_Mesh->GetCachedBoneBoundsForTests().empty());
    EXPECT_EQ(m_Mesh->GetCollisionMeshData().needsRebuilding, 0); // no physics meshes exist

    m_Mesh->ClearDirtyFlags(kMeshDirtyVertices | kMeshDirtyIndices);
    m_Mesh->SetIndicesDirty(false);
    EXPECT_EQ(m_Mesh->GetDirtyFlags(), kMeshDirtyIndices);
    m_Mesh->SetIndicesDirty(true);
    EXPECT_EQ(m_Mesh->GetDirtyFlags(), kMeshDirtyVertices | kMeshDirtyIndices);
    EXPECT_EQ(g_Received.size(), 4u);
}

TEST_F(MeshTest, BoundsChangeReachesUsersAndListeners)
{
    RecordingListener listener;
    m_Mesh->AddMeshListener(&listener);
    m_Mesh->NotifyBoundsChanged();
    EXPECT_EQ(listener.boundsChanged, 1);
    EXPECT_EQ(g_Received, (std::vector<std::string>{"user:mesh"}));
    m_Mesh->RemoveMeshListener(&listener);
    m_Mesh->NotifyBoundsChanged();
    EXPECT_EQ(listener.boundsChanged, 1);
}

TEST_F(MeshTest, DestroyTellsEveryUserOnceAndUnlinks)
{
    RecordingListener listener;
    m_Mesh->AddMeshListener(&listener);
    MeshContents* job = m_Mesh->AcquireContents();
    DestroyObjectForTests(m_Mesh);
    m_Mesh = nullptr;
    EXPECT_EQ(g_Received, (std::vector<std::string>{"user:mesh"}));
    EXPECT_EQ(listener.destroyed, 1);
    EXPECT_EQ(m_UserLinks->GetLinkCount(), 0u);
    EXPECT_EQ(job->refCount.load(), 1); // the job still holds the store and frees it
    ReleaseMeshContents(job);
}

TEST_F(MeshTest, ClearSkinCacheLeavesSharedCachesToTheirReader)
{
    MeshContents& contents = m_Mesh->GetWritableContents();
    contents.cachedSkin1.push_back(3);
    contents.cachedSkin2.resize_initialized(1);
    MeshContents* job = m_Mesh->AcquireContents();
    m_Mesh->ClearSkinCache();
    EXPECT_EQ(job->cachedSkin1.size(), 1u);
    EXPECT_EQ(job->cachedSkin2.size(), 1u);
    EXPECT_TRUE(m_Mesh->GetContents().cachedSkin1.empty());
    EXPECT_TRUE(m_Mesh->GetContents().cachedSkin2.empty());
    EXPECT_EQ(m_Mesh->GetMaxBoneIndexCache(), -1);
    ReleaseMeshContents(job);
}

TEST_F(MeshTest, ChannelPointerAndIndexPointer)
{
    MeshContents& contents = m_Mesh->GetWritableContents();
    EXPECT_EQ(m_Mesh->GetChannelPointer(0, kChannelFormatFloat, 0).stride, 1u); // absent, format matches
    contents.vertexData.Resize(2, 0x11, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    const ChannelPointer uv = m_Mesh->GetChannelPointer(4, kChannelFormatFloat, 2);
    EXPECT_EQ(uv.pointer, contents.vertexData.GetDataPtr() + 12);
    EXPECT_EQ(uv.stride, 20u);
    const ChannelPointer wrong = m_Mesh->GetChannelPointer(4, kChannelFormatFloat16, 2);
    EXPECT_EQ(wrong.pointer, nullptr);
    EXPECT_EQ(wrong.stride, 0u);
    EXPECT_EQ(m_Mesh->GetChannelPointer(4, kChannelFormatFloat, 3).stride, 0u);

    contents.indexBuffer.resize_initialized(6);
    contents.subMeshes[0].firstByte = 2;
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(m_Mesh->GetSubMeshIndexPointer16(0)), contents.indexBuffer.data() + 2);
    contents.subMeshes[0].firstByte = 6;
    EXPECT_EQ(m_Mesh->GetSubMeshIndexPointer32(0), nullptr);
}

// Four vertices at (0,0,0), (2,0,0), (0,4,0), (0,0,-6); submesh 0 uses vertices 1 and 2 (through base vertex 1),
// submesh 1 has no indices.
void BuildBoundsFixture(Mesh& mesh)
{
    MeshContents& contents = mesh.GetWritableContents();
    contents.vertexData.Resize(4, 1, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    const float positions[4][3] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {0, 0, -6}};
    std::memcpy(contents.vertexData.GetDataPtr(), positions, sizeof(positions));
    const uint16_t indices[] = {0, 1, 1};
    contents.indexBuffer.assign(reinterpret_cast<const uint8_t*>(indices),
                                reinterpret_cast<const uint8_t*>(indices) + sizeof(indices));
    contents.subMeshes[0].indexCount = 3;
    contents.subMeshes[0].baseVertex = 1;
    SubMesh empty;
    empty.firstByte = 6;
    contents.subMeshes.push_back(empty);
}

TEST_F(MeshTest, MeshAndSubMeshBounds)
{
    RecordingListener listener;
    m_Mesh->AddMeshListener(&listener);
    m_Mesh->RecalculateBounds(); // no vertices: zero boxes
    EXPECT_EQ(m_Mesh->GetLocalAABB().m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(m_Mesh->GetContents().subMeshes[0].localAABB.m_Extent, Vector3f(0, 0, 0));

    BuildBoundsFixture(*m_Mesh);
    m_Mesh->RecalculateBounds();
    EXPECT_EQ(m_Mesh->GetLocalAABB().m_Center, Vector3f(1, 2, -3));
    EXPECT_EQ(m_Mesh->GetLocalAABB().m_Extent, Vector3f(1, 2, 3));
    EXPECT_EQ(m_Mesh->GetContents().subMeshes[0].localAABB.m_Center, Vector3f(1, 2, 0));
    EXPECT_EQ(m_Mesh->GetContents().subMeshes[0].localAABB.m_Extent, Vector3f(1, 2, 0));
    EXPECT_EQ(m_Mesh->GetContents().subMeshes[1].localAABB.m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(listener.boundsChanged, 2);

    m_Mesh->SetBounds(AABB(Vector3f(5, 5, 5), Vector3f(1, 1, 1)));
    EXPECT_EQ(m_Mesh->GetLocalAABB().m_Center, Vector3f(5, 5, 5));
    m_Mesh->SetSubMeshBounds(1, AABB(Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    EXPECT_EQ(m_Mesh->GetContents().subMeshes[1].localAABB.m_Extent, Vector3f(2, 2, 2));
    EXPECT_EQ(listener.boundsChanged, 4);
    m_Mesh->RemoveMeshListener(&listener);
}

TEST_F(MeshTest, BlendShapeDeltasGrowOnlyTheMeshBox)
{
    BuildBoundsFixture(*m_Mesh);
    m_Mesh->GetBlendShapeData().vertices.push_back({{0, 10, 0}, {0, 0, 0}, {0, 0, 0}, 1});
    m_Mesh->GetBlendShapeData().vertices.push_back({{0, 99, 0}, {0, 0, 0}, {0, 0, 0}, 9}); // no such vertex
    m_Mesh->RecalculateBounds();
    EXPECT_EQ(m_Mesh->GetLocalAABB().m_Center.y, 5.0f); // y from 0 to 10
    EXPECT_EQ(m_Mesh->GetContents().subMeshes[0].localAABB.m_Extent.y, 2.0f);
    m_Mesh->Clear(true);
    EXPECT_TRUE(m_Mesh->GetBlendShapeData().vertices.empty());
}

TEST_F(MeshTest, PositionsInAnotherFormatGiveZeroBounds)
{
    MeshContents& contents = m_Mesh->GetWritableContents();
    contents.vertexData.Resize(2, 1, ~0u, kDefaultVertexStreamsLayout,
                               MakeChannelsLayout(kShaderChannelVertex, kChannelFormatFloat16, 4));
    WriteVertexElement<uint16_t>(contents.vertexData, 0, 1, 0, 0x3C00);
    m_Mesh->RecalculateBounds();
    EXPECT_EQ(m_Mesh->GetLocalAABB().m_Extent, Vector3f(0, 0, 0));
}

TEST_F(MeshTest, BoneBoundsInBindPoseSpaceAndBoneIndexValidation)
{
    BuildBoundsFixture(*m_Mesh);
    MeshContents& contents = m_Mesh->GetWritableContents();
    Matrix4x4f identity;
    identity.SetIdentity();
    Matrix4x4f shifted = identity;
    shifted.m_Data[12] = 10.0f; // translate x by 10
    contents.bindPoses.push_back(identity);
    contents.bindPoses.push_back(shifted);
    contents.skin.resize_initialized(4);
    std::memset(contents.skin.data(), 0, contents.skin.size() * sizeof(BoneWeights4));
    contents.skin[1] = {{1, 0, 0, 0}, {0, 0, 0, 0}};   // vertex (2,0,0) on bone 0
    contents.skin[2] = {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}; // vertex (0,4,0) on bones 0 and 1
    contents.skin[3] = {{0, 0, 0, 0}, {1, 1, 1, 1}};   // all weights 0: contributes nothing
    const dynamic_array<AABBMinMax>& bounds = m_Mesh->GetCachedBoneBounds();
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[0].m_Min, Vector3f(0, 0, 0));
    EXPECT_EQ(bounds[0].m_Max, Vector3f(2, 4, 0));
    EXPECT_EQ(bounds[1].m_Min, Vector3f(10, 4, 0));
    EXPECT_EQ(bounds[1].m_Max, Vector3f(10, 4, 0));
    EXPECT_TRUE(m_Mesh->ValidateBoneIndices(2));
    EXPECT_FALSE(m_Mesh->ValidateBoneIndices(1));

    // A bone index beyond the bind poses: the error each call, an empty array, the cached answer.
    m_Mesh->GetWritableContents().skin[3].boneIndex[2] = 2;
    m_Mesh->ClearSkinCache();
    LogTestCapture capture;
    EXPECT_TRUE(m_Mesh->GetCachedBoneBounds().empty());
    EXPECT_TRUE(m_Mesh->GetCachedBoneBounds().empty());
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>(2, "Bone index is not within the number of bones.")));
    EXPECT_EQ(m_Mesh->GetMaxBoneIndexCache(), 2);

    m_Mesh->GetWritableContents().skin[3].boneIndex[2] = -1;
    m_Mesh->ClearSkinCache();
    EXPECT_FALSE(m_Mesh->ValidateBoneIndices(5));
    EXPECT_EQ(m_Mesh->GetMaxBoneIndexCache(), -2);
    EXPECT_FALSE(m_Mesh->ValidateBoneIndices(5));
}
} // namespace
