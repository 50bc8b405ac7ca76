#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
class MeshIndicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Mesh = CreateMeshForTests();
        m_Mesh->GetWritableContents().vertexData.Resize(8, 1, ~0u, kDefaultVertexStreamsLayout,
                                                        kDefaultVertexChannelsLayout);
    }
    void TearDown() override { DestroyObjectForTests(m_Mesh); }
    std::vector<uint32_t> Stored(uint32_t subMesh) const
    {
        std::vector<uint32_t> out;
        const uint32_t count = m_Mesh->GetIndexCount(subMesh);
        if (m_Mesh->GetIndexFormat() == kIndexFormat16)
        {
            const uint16_t* p = m_Mesh->GetSubMeshIndexPointer16(subMesh);
            out.assign(p, p + count);
        }
        else
        {
            const uint32_t* p = m_Mesh->GetSubMeshIndexPointer32(subMesh);
            out.assign(p, p + count);
        }
        return out;
    }
    Mesh* m_Mesh = nullptr;
};

TEST_F(MeshIndicesTest, GrowingAnEarlierSubMeshMovesTheLaterRuns)
{
    m_Mesh->SetSubMeshCount(2, false);
    const uint32_t first[] = {0, 1, 2};
    const uint32_t second[] = {3, 4, 5};
    ASSERT_TRUE(m_Mesh->SetIndices32(first, 3, 0, kPrimitiveTriangles, false, 0));
    ASSERT_TRUE(m_Mesh->SetIndices32(second, 3, 1, kPrimitiveTriangles, false, 0));
    EXPECT_EQ(m_Mesh->GetContents().subMeshes[1].firstByte, 6u);

    const uint32_t six[] = {7, 6, 5, 4, 3, 2};
    ASSERT_TRUE(m_Mesh->SetIndices32(six, 6, 1, kPrimitiveTriangles, false, 0)); // last: nothing moves
    EXPECT_EQ(m_Mesh->GetTotalIndexCount(), 9u);
    EXPECT_EQ(Stored(0), (std::vector<uint32_t>{0, 1, 2}));

    ASSERT_TRUE(m_Mesh->SetIndices32(six, 6, 0, kPrimitiveTriangles, false, 0));
    EXPECT_EQ(m_Mesh->GetIndexStart(1), 6u);
    EXPECT_EQ(Stored(1), (std::vector<uint32_t>{7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(Stored(0), (std::vector<uint32_t>{7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(m_Mesh->GetContents().subMeshes[0].firstVertex, 2u);
    EXPECT_EQ(m_Mesh->GetContents().subMeshes[0].vertexCount, 6u);

    // Shrinking moves the later run down.
    const uint16_t three[] = {1, 1, 1};
    ASSERT_TRUE(m_Mesh->SetIndices16(three, 3, 0, kPrimitiveTriangles, false, 0));
    EXPECT_EQ(m_Mesh->GetIndexStart(1), 3u);
    EXPECT_EQ(Stored(1), (std::vector<uint32_t>{7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(m_Mesh->GetTotalIndexCount(), 9u);
    EXPECT_EQ(m_Mesh->GetTriangleCount(), 3u);
}

TEST_F(MeshIndicesTest, ValidationErrorsLeaveTheSubMeshUnchanged)
{
    const uint32_t good[] = {0, 1, 2};
    ASSERT_TRUE(m_Mesh->SetIndices32(good, 3, 0, kPrimitiveTriangles, true, 0));
    struct Case
    {
        const uint32_t* indices;
        uint32_t count;
        uint32_t subMesh;
        MeshTopology topology;
        uint32_t baseVertex;
        const char* message;
    };
    const uint32_t five[] = {0, 1, 2, 3, 4};
    const uint32_t high[] = {0, 1, 8};
    const Case cases[] = {
        {nullptr, 3, 0, kPrimitiveTriangles, 0, "failed setting triangles. triangles is NULL"},
        {good, 3, 1, kPrimitiveTriangles, 0, "Failed setting triangles. Submesh index is out of bounds."},
        {five, 5, 0, kPrimitiveTriangles, 0,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {high, 3, 0, kPrimitiveTriangles, 0,
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 8"},
        {good, 3, 0, kPrimitiveTriangles, 6,
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 8"},
    };
    for (const Case& c : cases)
    {
        LogTestCapture capture;
        EXPECT_FALSE(m_Mesh->SetIndices32(c.indices, c.count, c.subMesh, c.topology, true, c.baseVertex));
        EXPECT_EQ(capture.Messages(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(Stored(0), (std::vector<uint32_t>{0, 1, 2}));
    }
    EXPECT_TRUE(m_Mesh->SetIndices32(five, 5, 0, kPrimitiveLines, false, 0));
    EXPECT_EQ(m_Mesh->GetPrimitiveCount(), 2u);
}

TEST_F(MeshIndicesTest, WideIndicesAreRefusedByASixteenBitMesh)
{
    m_Mesh->GetWritableContents().vertexData.Resize(70000, 1, ~0u, kDefaultVertexStreamsLayout,
                                                    kDefaultVertexChannelsLayout);
    const uint32_t wide[] = {0, 1, 65537};
    LogTestCapture capture;
    EXPECT_FALSE(m_Mesh->SetIndices32(wide, 3, 0, kPrimitiveTriangles, false, 0));
    EXPECT_TRUE(capture.HasEntry("Failed setting triangles. Some indices are referencing out of bounds vertices. "
                                 "IndexCount: 3, VertexCount: 70000"));
    EXPECT_EQ(m_Mesh->GetIndexCount(0), 0u);
    m_Mesh->SetIndexFormat(kIndexFormat32);
    ASSERT_TRUE(m_Mesh->SetIndices32(wide, 3, 0, kPrimitiveTriangles, false, 0));
    EXPECT_EQ(Stored(0), (std::vector<uint32_t>{0, 1, 65537}));
}

TEST_F(MeshIndicesTest, EmptyingReservingAndRanges)
{
    const uint16_t quad[] = {3, 4, 5, 6};
    ASSERT_TRUE(m_Mesh->SetIndices16(quad, 4, 0, kPrimitiveQuads, false, 1));
    EXPECT_EQ(m_Mesh->GetBaseVertex(0), 1u);
    EXPECT_TRUE(m_Mesh->HasTopology(kPrimitiveQuads));
    EXPECT_EQ(m_Mesh->GetPrimitiveCount(), 2u);
    EXPECT_TRUE(m_Mesh->AreIndicesBelow(8));
    EXPECT_FALSE(m_Mesh->AreIndicesBelow(7));
    EXPECT_TRUE(m_Mesh->IsSmallForDynamicBatching() == false); // base vertex 1

    ASSERT_TRUE(m_Mesh->SetIndices(nullptr, 0, 0, kPrimitiveTriangles, 0, 3));
    const SubMesh& s = m_Mesh->GetContents().subMeshes[0];
    EXPECT_EQ(s.indexCount, 0u);
    EXPECT_EQ(s.baseVertex, 0u);
    EXPECT_EQ(s.vertexCount, 0u);
    EXPECT_TRUE(m_Mesh->IsSmallForDynamicBatching());

    ASSERT_TRUE(m_Mesh->SetIndices(nullptr, 6, 0, kPrimitiveTriangles, kSetIndicesReserveOnly | kSetIndicesNoBounds, 0));
    EXPECT_EQ(Stored(0), (std::vector<uint32_t>(6, 0)));
}

TEST_F(MeshIndicesTest, SubMeshCountFormatClearAndByteSwap)
{
    m_Mesh->SetSubMeshCount(3, false);
    const uint16_t tri[] = {0, 1, 2};
    for (uint32_t k = 0; k < 3; ++k)
        ASSERT_TRUE(m_Mesh->SetIndices16(tri, 3, k, kPrimitiveTriangles, false, 0));
    m_Mesh->SetSubMeshCount(1, false);
    EXPECT_EQ(m_Mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(m_Mesh->GetTotalIndexCount(), 3u);

    m_Mesh->SwapIndexBytes();
    EXPECT_EQ(Stored(0), (std::vector<uint32_t>{0, 0x100, 0x200}));

    m_Mesh->SetSubMeshCount(2, true);
    EXPECT_EQ(m_Mesh->GetContents().subMeshes[1].firstByte, 6u);
    m_Mesh->SetIndexFormat(kIndexFormat32);
    EXPECT_EQ(m_Mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(m_Mesh->GetTotalIndexCount(), 0u);
    EXPECT_EQ(m_Mesh->GetIndexFormat(), kIndexFormat32);

    const uint16_t strip[] = {0, 1, 2, 2, 3, 4};
    ASSERT_TRUE(m_Mesh->SetIndices16(strip, 6, 0, kPrimitiveTriangleStrip, false, 0));
    EXPECT_EQ(m_Mesh->GetTriangleCount(), 2u);
    EXPECT_EQ(m_Mesh->GetPrimitiveCount(), 4u);

    m_Mesh->SetSubMeshCount(0, false);
    EXPECT_EQ(m_Mesh->GetSubMeshCount(), 0u);

    m_Mesh->Clear(true);
    EXPECT_EQ(m_Mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(m_Mesh->GetVertexCount(), 0u);
    EXPECT_EQ(m_Mesh->GetContents().vertexData.GetChannelMask(), 1u);
    EXPECT_EQ(m_Mesh->GetIndexFormat(), kIndexFormat32);
    m_Mesh->GetWritableContents().vertexData.Resize(2, 1, ~0u, kDefaultVertexStreamsLayout,
                                                    kDefaultVertexChannelsLayout);
    m_Mesh->Clear(false);
    EXPECT_EQ(m_Mesh->GetContents().vertexData.GetChannelMask(), 0u);
    EXPECT_EQ(m_Mesh->GetContents().vertexData.GetDataPtr(), nullptr);
}
} // namespace

namespace
{
std::vector<uint32_t> ToVector(const dynamic_array<uint32_t>& a) { return std::vector<uint32_t>(a.begin(), a.end()); }

TEST_F(MeshIndicesTest, TrianglesOfEveryTopology)
{
    m_Mesh->SetSubMeshCount(4, false);
    const uint16_t list[] = {0, 1, 2};
    const uint16_t strip[] = {0, 1, 2, 2, 3, 4};
    const uint16_t quads[] = {0, 1, 2, 3, 4, 5, 6, 7, 1};
    const uint16_t lines[] = {0, 1};
    ASSERT_TRUE(m_Mesh->SetIndices16(list, 3, 0, kPrimitiveTriangles, false, 1));
    ASSERT_TRUE(m_Mesh->SetIndices16(strip, 6, 1, kPrimitiveTriangleStrip, false, 0));
    ASSERT_TRUE(m_Mesh->SetIndices(quads, 9, 2, kPrimitiveQuads, kSetIndicesSource16Bit | kSetIndicesNoRangeCheck, 0));
    ASSERT_TRUE(m_Mesh->SetIndices16(lines, 2, 3, kPrimitiveLines, false, 0));

    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    m_Mesh->GetTriangles(triangles, 0, true);
    EXPECT_EQ(ToVector(triangles), (std::vector<uint32_t>{1, 2, 3}));
    m_Mesh->GetTriangles(triangles, 0, false);
    EXPECT_EQ(ToVector(triangles), (std::vector<uint32_t>{0, 1, 2}));
    m_Mesh->GetTriangles(triangles, 1, true);
    EXPECT_EQ(ToVector(triangles), (std::vector<uint32_t>{0, 1, 2, 3, 2, 4}));
    m_Mesh->GetTriangles(triangles, 2, true);
    EXPECT_EQ(ToVector(triangles), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    LogTestCapture capture;
    m_Mesh->GetTriangles(triangles, 3, true);
    m_Mesh->GetTriangles(triangles, 4, true);
    EXPECT_TRUE(triangles.empty());
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Failed getting triangles. Submesh topology is lines or points.",
                                                             "Failed getting triangles. Submesh index is out of bounds."}));

    uint32_t t[3];
    ASSERT_TRUE(m_Mesh->GetTriangle(2, t));
    EXPECT_EQ((std::vector<uint32_t>{t[0], t[1], t[2]}), (std::vector<uint32_t>{3, 2, 4}));
    EXPECT_TRUE(m_Mesh->GetTriangle(6, t));
    EXPECT_FALSE(m_Mesh->GetTriangle(7, t));

    m_Mesh->GetIndices(triangles, 3, false);
    EXPECT_EQ(ToVector(triangles), (std::vector<uint32_t>{0, 1}));
    m_Mesh->GetIndices(triangles, 0, true);
    EXPECT_EQ(ToVector(triangles), (std::vector<uint32_t>{1, 2, 3}));
    m_Mesh->GetIndices(triangles, 9, true);
    EXPECT_TRUE(triangles.empty());
    EXPECT_TRUE(capture.HasEntry("Failed getting indices. Submesh index is out of bounds."));

    dynamic_array<uint32_t> shared(kMemTempAlloc);
    shared.push_back(99);
    m_Mesh->AppendAllTrianglesShared(shared);
    EXPECT_EQ(shared.size(), 1u + 3 + 6 + 12);
    EXPECT_EQ(shared[0], 99u);
}
} // namespace
