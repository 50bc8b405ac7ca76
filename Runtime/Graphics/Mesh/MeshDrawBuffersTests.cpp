// A mesh's draw buffers: uploaded once per change, the contents held while a node draws from them, and the
// streams and declaration of a pass.
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshContents.h"
#include "Runtime/Graphics/Mesh/MeshTestSupport.h"

TEST(MeshDrawBuffers, UploadedOncePerChangeAndHeldUntilReleased)
{
    RecordingGfxDevice device;
    Mesh* mesh = CreateMeshForTests();
    mesh->AwakeFromLoad(0);
    FillTestMeshContents(mesh->GetWritableContents(), 4, 6);

    MeshDrawBuffers buffers;
    MeshDrawBuffers::Init(buffers, *mesh, nullptr);
    ASSERT_NE(nullptr, buffers.vertexBuffer);
    ASSERT_NE(nullptr, buffers.indexBuffer);
    EXPECT_EQ(mesh->GetContents().vertexData.GetDataSize(), buffers.vertexBuffer->desc.size);
    EXPECT_EQ(12u, buffers.indexBuffer->desc.size);
    EXPECT_EQ(2, buffers.contents->refCount.load()) << "the node holds the contents it draws";
    EXPECT_EQ(mesh->GetMeshID(), buffers.meshID);

    MeshBuffers pass;
    ASSERT_TRUE(MeshDrawBuffers::GetBuffers(buffers, 0x1, pass));
    EXPECT_EQ(1, pass.streamCount);
    EXPECT_EQ(buffers.vertexBuffer, pass.streams[0].buffer);
    EXPECT_EQ(mesh->GetContents().vertexData.GetStream(0).stride, pass.streams[0].stride);
    EXPECT_EQ(buffers.indexBuffer, pass.indexBuffer);

    // Unchanged geometry keeps its buffers; a change makes new ones at the next upload, and the old ones go once
    // the node that still draws them lets go.
    device.ClearCalls();
    mesh->UploadMeshData();
    EXPECT_TRUE(device.CallsNamed("CreateBuffer").empty());
    mesh->SetChannelsDirty(1, false);
    EXPECT_TRUE(mesh->NeedsUploadMeshData());
    mesh->UploadMeshData();
    EXPECT_EQ(2u, device.CallsNamed("CreateBuffer").size());
    EXPECT_TRUE(device.CallsNamed("DeleteBuffer").empty());
    EXPECT_NE(buffers.vertexBuffer, mesh->GetVertexGfxBuffer());

    MeshDrawBuffers::Release(buffers);
    EXPECT_EQ(2u, device.CallsNamed("DeleteBuffer").size());
    EXPECT_EQ(nullptr, buffers.contents);
    EXPECT_FALSE(MeshDrawBuffers::GetBuffers(buffers, 0x1, pass)) << "released buffers draw nothing";
    DestroyObjectForTests(mesh);
}

// A mesh destroyed mid-frame after its render nodes were made: the nodes still draw from live buffers, which go
// when the last node is released.
TEST(MeshDrawBuffers, NodeKeepsTheBuffersOfADestroyedMeshUntilReleased)
{
    RecordingGfxDevice device;
    Mesh* mesh = CreateMeshForTests();
    mesh->AwakeFromLoad(0);
    FillTestMeshContents(mesh->GetWritableContents(), 4, 6);
    const uint32_t vertexBytes = mesh->GetContents().vertexData.GetDataSize();

    MeshDrawBuffers first, second;
    MeshDrawBuffers::Init(first, *mesh, nullptr);
    MeshDrawBuffers::Init(second, *mesh, nullptr);
    DestroyObjectForTests(mesh);
    EXPECT_TRUE(device.CallsNamed("DeleteBuffer").empty()) << "the nodes still hold the buffers";

    MeshBuffers pass;
    ASSERT_TRUE(MeshDrawBuffers::GetBuffers(first, 0x1, pass));
    ASSERT_EQ(1, pass.streamCount);
    EXPECT_EQ(vertexBytes, pass.streams[0].buffer->desc.size);
    EXPECT_EQ(12u, pass.indexBuffer->desc.size);

    MeshDrawBuffers::Release(first);
    EXPECT_TRUE(device.CallsNamed("DeleteBuffer").empty());
    MeshDrawBuffers::Release(second);
    EXPECT_EQ(2u, device.CallsNamed("DeleteBuffer").size()) << "the last node deletes them";
}
