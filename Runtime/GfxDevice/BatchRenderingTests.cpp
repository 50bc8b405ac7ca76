#include "Runtime/GfxDevice/BatchRendering.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Jobs/JobTestFixture.h"
#include "Runtime/GfxDevice/VertexFormat.h"

namespace
{
std::vector<uint16_t> Copy(std::vector<uint16_t> batch, const std::vector<uint16_t>& source, uint32_t firstVertex,
                           uint32_t baseVertex, bool strip)
{
    const size_t before = batch.size();
    batch.resize(before + BatchCopiedIndexCount(uint32_t(source.size()), baseVertex, strip) + 1, 0xEEEE);
    const uint32_t written = BatchCopyIndices(batch.data() + before, reinterpret_cast<const uint8_t*>(source.data()),
                                              0, uint32_t(source.size()), firstVertex, baseVertex, strip);
    EXPECT_EQ(0xEEEE, batch.back()) << "written past the count given";
    batch.pop_back();
    EXPECT_EQ(batch.size() - before, written);
    return batch;
}
} // namespace

TEST(BatchCopyIndices, RebasesOntoTheBatchAndStitchesStrips)
{
    EXPECT_EQ(0u, BatchCopyIndices(nullptr, nullptr, 0, 0, 0, 5, true));
    // Triangles: each index moves by base - first.
    EXPECT_EQ((std::vector<uint16_t>{9, 14, 15, 16}), Copy({9}, {10, 11, 12}, 10, 14, false));
    // A strip after earlier vertices: two degenerate joins first.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 7}), Copy({0, 1, 2, 3}, {0, 1, 2, 3}, 0, 4, true));
    // An odd strip repeats its last index so the next one keeps its winding; the first strip needs no join.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2}), Copy({}, {0, 1, 2}, 0, 0, true));
    // Two strips of three and four: 2 joins, the odd one's extra index.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 6}),
              Copy(Copy({}, {0, 1, 2}, 0, 0, true), {0, 1, 2, 3}, 0, 3, true));
    // 16-bit arithmetic: a first vertex above the base wraps as the batch's indices do.
    EXPECT_EQ((std::vector<uint16_t>{0xFFFF}), Copy({}, {0}, 1, 0, false));
    // The source offset is in bytes.
    const uint16_t source[3] = {7, 8, 9};
    uint16_t out[2];
    EXPECT_EQ(2u, BatchCopyIndices(out, reinterpret_cast<const uint8_t*>(source), 2, 2, 0, 0, false));
    EXPECT_EQ(8, out[0]);
    EXPECT_EQ(9, out[1]);
}

TEST(BatchTransformVertices, StartsAtTheFirstVertexOfBothSources)
{
    // Position + normal, stride 24; the extra block is a colour word with stride 4.
    const float vertices[3][6] = {{0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0}, {2, 0, 0, 0, 1, 0}};
    const uint32_t colors[3] = {0xA, 0xB, 0xC};
    Matrix4x4f m = Matrix4x4f::Identity();
    m.SetPosition(Vector3f(0, 0, 5));
    uint8_t out[2 * 28 + 1];
    out[56] = 0x77;
    EXPECT_EQ(2u, BatchTransformVertices(out, m, 2, reinterpret_cast<const uint8_t*>(vertices), 1,
                                         reinterpret_cast<const uint8_t*>(colors), PackBatchStrides(24, 4, 4),
                                         kTransformVertexNormals, 0));
    float v[7];
    std::memcpy(v, out + 28, 28);
    EXPECT_EQ(2.0f, v[0]);
    EXPECT_EQ(5.0f, v[2]);
    EXPECT_EQ(1.0f, v[4]);
    uint32_t color;
    std::memcpy(&color, out + 28 + 24, 4);
    EXPECT_EQ(0xCu, color);
    std::memcpy(&color, out + 24, 4);
    EXPECT_EQ(0xBu, color);
    EXPECT_EQ(0x77, out[56]);
}

TEST(BatchChannels, ExtendedMaskCoversTheExtraRange)
{
    const struct
    {
        uint32_t in, out;
    } cases[] = {
        {0x0, 0x0},
        {0x7, 0x7},            // position, normal, tangent only
        {0x1 | 0x10 | 0x40, 0x1 | 0x10 | 0x20 | 0x40}, // UV0 and UV2 read as UV0..UV2
        {0x8 | 0x800, 0xFF8},  // colour and UV7
        {0x3 | 0x8, 0xB},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, ExtendBatchChannelMask(c.in)) << c.in;
}

TEST(BatchChannels, BatchableLayoutLooksOnlyAtMaskedExtraChannels)
{
    ChannelInfo channels[kShaderChannelCount] = {};
    channels[0] = {0, 0, kChannelFormatFloat, 3};
    channels[3] = {0, 12, kChannelFormatColor, 4};
    channels[4] = {1, 0, kChannelFormatFloat, 2}; // UV0 in a second stream
    EXPECT_FALSE(IsBatchableVertexLayout(channels));
    EXPECT_TRUE(IsBatchableVertexLayout(channels, 0x9));
    channels[4] = {0, 20, kChannelFormatFloat, 2}; // a gap after the colour
    EXPECT_FALSE(IsBatchableVertexLayout(channels, 0x19));
    channels[4] = {0, 16, kChannelFormatFloat16, 1}; // back to back, but 2 bytes: block of 6
    EXPECT_FALSE(IsBatchableVertexLayout(channels, 0x19));
    channels[4].SetDimension(2);
    EXPECT_TRUE(IsBatchableVertexLayout(channels, 0x19));
}

TEST(BatchLimits, DynamicCandidates)
{
    const DynamicBatchCandidate small = {6, 4, kPrimitiveTriangles, 0, false, true, true, false};
    EXPECT_TRUE(IsDynamicBatchCandidate(small, 3));
    const struct
    {
        const char* what;
        DynamicBatchCandidate mesh;
        uint32_t channels;
        bool expected;
    } cases[] = {
        {"300 vertices", {6, 300, 0, 0, false, true, true, false}, 3, true},
        {"301 vertices", {6, 301, 0, 0, false, true, true, false}, 1, false},
        {"225 x 4 units", {6, 225, 0, 0, false, true, true, false}, 4, true},
        {"226 x 4 units", {6, 226, 0, 0, false, true, true, false}, 4, false},
        {"32000 indices", {32000, 4, 0, 0, false, true, true, false}, 1, false},
        {"line strip", {6, 4, kPrimitiveLineStrip, 0, false, true, true, false}, 1, false},
        {"mirrored", {6, 4, 0, 0, true, true, true, false}, 1, false},
        {"no index bytes", {6, 4, 0, 0, false, false, true, false}, 1, false},
        {"layout not batchable", {6, 4, 0, 0, false, true, false, false}, 1, false},
        {"blocking word", {6, 4, 0, 0, false, true, true, true}, 1, false},
        {"base vertex", {6, 4, 0, 1, false, true, true, false}, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, IsDynamicBatchCandidate(c.mesh, c.channels)) << c.what;
}

TEST(BatchLimits, PrimitiveCounts)
{
    EXPECT_EQ(2u, BatchPrimitiveCount(kPrimitiveTriangles, 6));
    EXPECT_EQ(4u, BatchPrimitiveCount(kPrimitiveTriangleStrip, 6));
    EXPECT_EQ(0u, BatchPrimitiveCount(kPrimitiveTriangleStrip, 1));
    EXPECT_EQ(4u, BatchPrimitiveCount(kPrimitiveQuads, 8));
    EXPECT_EQ(3u, BatchPrimitiveCount(kPrimitiveLines, 6));
    EXPECT_EQ(5u, BatchPrimitiveCount(kPrimitiveLineStrip, 6));
    EXPECT_EQ(6u, BatchPrimitiveCount(kPrimitivePoints, 6));
    EXPECT_EQ(0u, BatchPrimitiveCount(9, 6));
    EXPECT_EQ(393216u, GetLargeBatchVertexLimit());
}

// ---- Mesh batch jobs and static runs ----

namespace
{
struct Position
{
    float x, y, z;
};

// Meshes of `vertices` positions (x = the vertex number) with indices 0..count-1 modulo the vertices.
struct TestMesh
{
    std::vector<Position> positions;
    std::vector<uint16_t> indices;
    TestMesh(uint32_t vertices, uint32_t indexCount)
    {
        for (uint32_t v = 0; v < vertices; ++v)
            positions.push_back({float(v), 0, 0});
        for (uint32_t i = 0; i < indexCount; ++i)
            indices.push_back(uint16_t(i % vertices));
    }
    BatchMeshItem Item(float offsetX = 0) const
    {
        BatchMeshItem item;
        item.matrix = Matrix4x4f::Identity();
        item.matrix.SetPosition(Vector3f(offsetX, 0, 0));
        item.vertices = reinterpret_cast<const uint8_t*>(positions.data());
        item.indices = reinterpret_cast<const uint8_t*>(indices.data());
        item.indexCount = uint32_t(indices.size());
        item.vertexCount = uint32_t(positions.size());
        item.positionStride = 12;
        return item;
    }
};

class MeshBatchJobsTest : public JobSystemTest
{
protected:
    MemoryGfxDevice device;
    int32_t Schedule(const std::vector<BatchMeshItem>& items, int32_t topology, int32_t workers = 1)
    {
        return ScheduleMeshBatchJobs(device, items.data(), int32_t(items.size()), topology, 0x1, 12, 0x1, workers);
    }
};
} // namespace

TEST_F(MeshBatchJobsTest, QuadsAndStripsAreJoinedIntoOneDraw)
{
    const TestMesh quad(4, 4);
    EXPECT_EQ(1, Schedule({quad.Item(), quad.Item(10)}, kPrimitiveQuads));
    ASSERT_EQ(1u, device.buffers->draws.size());
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), device.buffers->draws[0].indices);
    EXPECT_EQ(kPrimitiveTriangles, device.buffers->draws[0].topology);
    const std::vector<Position> v = device.buffers->draws[0].Vertices<Position>();
    ASSERT_EQ(8u, v.size());
    EXPECT_EQ(13.0f, v[7].x);

    const TestMesh odd(3, 3), even(4, 4);
    EXPECT_EQ(1, Schedule({odd.Item(), even.Item()}, kPrimitiveTriangleStrip));
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 6}), device.buffers->draws[1].indices);
    EXPECT_EQ(2, device.buffers->released);
}

TEST_F(MeshBatchJobsTest, SubmissionsStayWithinTheIndexLimit)
{
    // 3000 indices each: ten fit under 32000, the eleventh starts a second draw.
    const TestMesh mesh(300, 3000);
    std::vector<BatchMeshItem> items(11, mesh.Item());
    EXPECT_EQ(2, Schedule(items, kPrimitiveTriangles, 8));
    ASSERT_EQ(2u, device.buffers->draws.size());
    EXPECT_EQ(30000u, device.buffers->draws[0].indices.size());
    EXPECT_EQ(3000u, device.buffers->draws[1].indices.size());
    EXPECT_EQ(3000u, device.buffers->draws[0].Vertices<Position>().size());
    // Rebased onto the meshes before them, job by job.
    EXPECT_EQ(2999 % 300 + 2700, device.buffers->draws[0].indices[29999]);
}

TEST_F(MeshBatchJobsTest, StripBatchesAreNeverSplitAcrossJobs)
{
    // With 8 workers a job takes 4000 indices: the second strip closes the first job, which ends the draw.
    const TestMesh mesh(300, 2000);
    std::vector<BatchMeshItem> items(4, mesh.Item());
    EXPECT_EQ(2, Schedule(items, kPrimitiveTriangleStrip, 8));
    ASSERT_EQ(2u, device.buffers->draws.size());
    EXPECT_EQ(4002u, device.buffers->draws[0].indices.size());
    EXPECT_EQ(4002u, device.buffers->draws[1].indices.size());
    // Triangle lists of the same size share one draw over several jobs.
    items.resize(3);
    EXPECT_EQ(1, Schedule(items, kPrimitiveTriangles, 8));
    EXPECT_EQ(6000u, device.buffers->draws[2].indices.size());
    // Meshes without indices or vertices are left out; nothing left draws nothing.
    BatchMeshItem empty = mesh.Item();
    empty.indexCount = 0;
    EXPECT_EQ(0, Schedule({empty}, kPrimitiveTriangles));
}

TEST(DrawStaticBatchRun, TouchingRangesMergeAndQuadsComeFromTheirCopies)
{
    MemoryGfxDevice device;
    const BatchSubMesh subMeshes[4] = {
        {0, 6, kPrimitiveTriangles, 0, 0, 4, 0, 0},       // bytes 0..12
        {12, 3, kPrimitiveTriangles, 0, 4, 3, 0, 0},      // touches the first
        {100, 4, kPrimitiveQuads, 0, 10, 4, 200, 6},      // drawn from its triangle copy
        {18, 4, kPrimitiveTriangleStrip, 0, 7, 4, 300, 6} // a strip: drawn as a strip
    };
    const int32_t subsets[5] = {0, 1, 2, 3, 9};
    DrawStaticBatchRun(device, Matrix4x4f::Identity(), subMeshes, 4, subsets, 5, nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(1u, device.drawCalls.size());
    const std::vector<GfxDrawRange>& r = device.drawCalls[0].ranges;
    ASSERT_EQ(4u, r.size());
    EXPECT_EQ(0u, r[0].firstIndex);
    EXPECT_EQ(9u, r[0].indexCount);
    EXPECT_EQ(0u, r[0].firstVertex);
    EXPECT_EQ(7u, r[0].vertexCount);
    EXPECT_EQ(kPrimitiveTriangles, r[1].topology);
    EXPECT_EQ(200u, r[1].firstIndex);
    EXPECT_EQ(6u, r[1].indexCount);
    EXPECT_EQ(kPrimitiveTriangleStrip, r[2].topology);
    EXPECT_EQ(18u, r[3].firstIndex) << "a subset past the last is the last sub-mesh";

    // With a tessellation stage quads are drawn as quads and strips from their copies.
    device.tessellationActive = true;
    const int32_t quads[2] = {2, 3};
    DrawStaticBatchRun(device, Matrix4x4f::Identity(), subMeshes, 4, quads, 2, nullptr, nullptr, 0, nullptr);
    const std::vector<GfxDrawRange>& t = device.drawCalls[1].ranges;
    ASSERT_EQ(2u, t.size());
    EXPECT_EQ(kPrimitiveQuads, t[0].topology);
    EXPECT_EQ(300u, t[1].firstIndex);
    EXPECT_EQ(2, device.drawCalls[1].indexFormat) << "no index buffer";
}
