#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Graphics/Mesh/MeshContents.h"
#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"

namespace
{
MeshContents* MakeContents()
{
    MeshContents* contents = CreateMeshContents(kMemDefault);
    contents->vertexData.Resize(3, 0x11, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    for (uint32_t v = 0; v < 3; ++v)
        WriteVertexElement<float>(contents->vertexData, 0, v, 0, 1.0f + v);
    const uint16_t indices[] = {0, 1, 2};
    contents->indexBuffer.assign(reinterpret_cast<const uint8_t*>(indices),
                                 reinterpret_cast<const uint8_t*>(indices) + sizeof(indices));
    SubMesh subMesh;
    subMesh.indexCount = 3;
    contents->subMeshes.push_back(subMesh);
    contents->skin.resize_initialized(3);
    contents->skin[1].boneIndex[0] = 7;
    contents->cachedSkin1.push_back(4);
    contents->indexFormat = kIndexFormat16;
    return contents;
}

TEST(MeshContents, FreshStoreHasOneReferenceAndTheOwnersLabels)
{
    MeshContents* contents = CreateMeshContents(kMemDefault);
    EXPECT_EQ(contents->refCount.load(), 1);
    EXPECT_EQ(contents->label, kMemDefault);
    EXPECT_EQ(contents->vertexData.GetOwnerLabel(), kMemDefault);
    EXPECT_EQ(contents->indexFormat, kIndexFormat16);
    EXPECT_EQ(UnshareMeshContents(contents), contents); // sole holder: written in place
    ReleaseMeshContents(contents);
}

TEST(MeshContents, HeldReferenceKeepsSeeingOldContentsWhileWriterEditsCopy)
{
    MeshContents* owner = MakeContents();
    MeshContents* job = AcquireMeshContents(owner);
    EXPECT_EQ(job->refCount.load(), 2);

    MeshContents* writable = UnshareMeshContents(owner);
    ASSERT_NE(writable, job);
    EXPECT_EQ(writable->refCount.load(), 1);
    EXPECT_EQ(job->refCount.load(), 1);
    // The copy is deep: same values, different storage.
    EXPECT_NE(writable->vertexData.GetDataPtr(), job->vertexData.GetDataPtr());
    EXPECT_EQ(ReadVertexElement<float>(writable->vertexData, 0, 2), 3.0f);
    EXPECT_EQ(writable->indexBuffer.size(), 6u);
    EXPECT_EQ(writable->skin[1].boneIndex[0], 7);
    EXPECT_EQ(writable->cachedSkin1.size(), 1u);
    EXPECT_EQ(writable->subMeshes.size(), 1u);
    EXPECT_EQ(writable->label, kMemDefault);

    WriteVertexElement<float>(writable->vertexData, 0, 2, 0, 99.0f);
    writable->indexBuffer[0] = 2;
    writable->vertexData.Resize(10, 0x11, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);

    EXPECT_EQ(ReadVertexElement<float>(job->vertexData, 0, 2), 3.0f);
    EXPECT_EQ(job->indexBuffer[0], 0);
    EXPECT_EQ(job->vertexData.GetVertexCount(), 3u);
    ReleaseMeshContents(job); // the job's release frees the old store (ASan reports a leak otherwise)
    ReleaseMeshContents(writable);
}

TEST(MeshContents, ReferenceCountsAreAtomicAcrossThreads)
{
    MeshContents* contents = MakeContents();
    std::thread workers[4];
    for (std::thread& worker : workers)
        worker = std::thread([contents] {
            for (int i = 0; i < 10000; ++i)
                ReleaseMeshContents(AcquireMeshContents(contents));
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(contents->refCount.load(), 1);
    ReleaseMeshContents(contents);
}

TEST(MeshContents, CopyOfStoreWithoutVertexBlockHasNone)
{
    MeshContents* contents = CreateMeshContents(kMemDefault);
    MeshContents* reader = AcquireMeshContents(contents);
    MeshContents* copy = UnshareMeshContents(contents);
    EXPECT_EQ(copy->vertexData.GetDataPtr(), nullptr);
    EXPECT_EQ(copy->vertexData.GetVertexCount(), 0u);
    ReleaseMeshContents(copy);
    ReleaseMeshContents(reader);
}
} // namespace
