// Geometry jobs and dynamic batching on the engine's job system with several workers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobTestFixture.h"

namespace
{
typedef MemoryGfxDevice JobDevice;

GfxBuffer* MakeBuffer(GfxDevice& device, uint32_t size)
{
    GfxBufferDesc desc;
    desc.size = size;
    return device.CreateBuffer(desc, nullptr, 0);
}

// A job output record: the device's head, then the caller's own fields.
struct FillOutput
{
    GeometryJobOutput head;
    uint8_t value;
};

void FillJob(void* data)
{
    FillOutput* out = static_cast<FillOutput*>(data);
    if (out->head.vertices != nullptr)
        std::memset(out->head.vertices, out->value, out->head.vertexSize);
    if (out->head.indices != nullptr)
        std::memset(out->head.indices, out->value + 1, out->head.indexSize);
}

class GeometryJobsTest : public JobSystemTest
{
protected:
    JobDevice device;
};
} // namespace

TEST_F(GeometryJobsTest, JobsWriteIntoBuffersAndEndingFinishesTheWrites)
{
    // More records than one dispatcher batch of 64.
    const int kJobs = 100;
    std::vector<GfxBuffer*> vertexBuffers, indexBuffers;
    std::vector<FillOutput> outputs(kJobs);
    std::vector<GeometryJobData> jobs(kJobs);
    for (int i = 0; i < kJobs; ++i)
    {
        vertexBuffers.push_back(MakeBuffer(device, 64));
        indexBuffers.push_back(MakeBuffer(device, 64));
        outputs[i].value = uint8_t(2 * i);
        jobs[i] = {device.CreateGeometryJobHandle(), &outputs[i].head, vertexBuffers[i], 8, 16u + i % 7,
                   indexBuffers[i], 0, 6};
    }
    device.ScheduleGeometryJobs(FillJob, jobs.data(), kJobs);
    EXPECT_EQ(16u + 3, outputs[3].head.vertexSize);
    EXPECT_EQ(6u, outputs[3].head.indexSize);

    device.EndGeometryJob(jobs[5].handle); // one alone, the rest together
    ASSERT_EQ(2u, device.ends.size());
    EXPECT_EQ(vertexBuffers[5], device.ends[0].first);
    EXPECT_EQ(16u + 5, device.ends[0].second);
    EXPECT_EQ(indexBuffers[5], device.ends[1].first);
    device.EndAllGeometryJobs();
    ASSERT_EQ(2u * kJobs, device.ends.size());
    for (int i = 0; i < kJobs; ++i)
    {
        const std::vector<uint8_t>& v = device.memory[vertexBuffers[i]];
        EXPECT_EQ(std::vector<uint8_t>(16 + i % 7, uint8_t(2 * i)), std::vector<uint8_t>(v.begin() + 8, v.end())) << i;
        EXPECT_EQ(std::vector<uint8_t>(6, uint8_t(2 * i + 1)), device.memory[indexBuffers[i]]) << i;
    }
    device.EndGeometryJob(jobs[7].handle); // ended already: nothing
    EXPECT_EQ(2u * kJobs, device.ends.size());
    for (int i = 0; i < kJobs; ++i)
    {
        device.DeleteBuffer(vertexBuffers[i]);
        device.DeleteBuffer(indexBuffers[i]);
    }
}

TEST_F(GeometryJobsTest, RefusedWritesAndStaleHandles)
{
    GfxBuffer* buffer = MakeBuffer(device, 64);
    device.refuseWrites = true;
    FillOutput output = {};
    output.head.vertices = &output; // cleared by the device
    const uint32_t handle = device.CreateGeometryJobHandle();
    const GeometryJobData job = {handle, &output.head, buffer, 0, 16, buffer, 16, 16};
    device.ScheduleGeometryJobs(FillJob, &job, 1);
    EXPECT_EQ(nullptr, output.head.vertices);
    EXPECT_EQ(nullptr, output.head.indices);
    EXPECT_EQ(0u, output.head.vertexSize);
    device.EndGeometryJob(handle);
    EXPECT_TRUE(device.ends.empty()) << "nothing to finish for a refused write";

    // The slot comes back with a new version: the old handle stays dead.
    device.refuseWrites = false;
    const uint32_t again = device.CreateGeometryJobHandle();
    EXPECT_EQ(handle & 0xFFFFFFu, again & 0xFFFFFFu);
    EXPECT_NE(handle, again);
    const GeometryJobData second = {again, &output.head, buffer, 0, 16, nullptr, 0, 0};
    device.ScheduleGeometryJobs(FillJob, &second, 1);
    device.EndGeometryJob(handle);
    EXPECT_TRUE(device.ends.empty());
    // Scheduled again before its end: the first write is finished, not lost.
    device.ScheduleGeometryJobs(FillJob, &second, 1);
    EXPECT_EQ(1u, device.ends.size());
    device.EndGeometryJob(again);
    EXPECT_EQ(2u, device.ends.size());
    // The end of all jobs frees every handle, also one never scheduled.
    const uint32_t unused = device.CreateGeometryJobHandle();
    device.EndAllGeometryJobs();
    const GeometryJobData stale = {unused, &output.head, buffer, 0, 16, nullptr, 0, 0};
    device.ScheduleGeometryJobs(FillJob, &stale, 1);
    device.EndAllGeometryJobs();
    EXPECT_EQ(2u, device.ends.size());
    device.DeleteBuffer(buffer);
}

namespace
{
struct UploadRecord
{
    bool flag;
    std::vector<uint8_t> bytes;
    bool aligned;
};
class RecordingUploadTarget : public GeometryUploadTarget
{
public:
    std::vector<UploadRecord> uploads;
    GfxDevice* device = nullptr;
    void UploadGeometry(GfxDevice& d, bool flag, const void* block, uint32_t size) override
    {
        device = &d;
        const uint8_t* b = static_cast<const uint8_t*>(block);
        uploads.push_back({flag, std::vector<uint8_t>(b, b + size), reinterpret_cast<uintptr_t>(block) % 16 == 0});
    }
};
struct BlockOutput
{
    DynamicGeometryJobOutput head;
    uint32_t size;
};
void FillBlock(void* data)
{
    BlockOutput* out = static_cast<BlockOutput*>(data);
    if (out->head.block != nullptr)
        std::memset(out->head.block, 0x5A, out->size);
}
std::atomic<int> g_Combined{0};
void CountCombine(const JobFence& fence)
{
    if (fence.IsSet())
        ++g_Combined;
}
} // namespace

TEST_F(GeometryJobsTest, DynamicJobsFillBlocksTheUploadTargetTakes)
{
    RecordingUploadTarget target;
    BlockOutput outputs[3] = {{{}, 24}, {{}, 40}, {{}, 0}};
    const DynamicGeometryJobData jobs[3] = {{device.CreateGeometryJobHandle(), &outputs[0].head, &target, 24},
                                            {device.CreateGeometryJobHandle(), &outputs[1].head, &target, 40},
                                            {device.CreateGeometryJobHandle(), &outputs[2].head, nullptr, 0}};
    g_Combined = 0;
    device.ScheduleDynamicGeometryJobs(FillBlock, CountCombine, jobs, 3, true);
    EXPECT_EQ(3, g_Combined.load());
    EXPECT_EQ(nullptr, outputs[2].head.block);
    device.EndAllGeometryJobs();
    ASSERT_EQ(2u, target.uploads.size());
    EXPECT_EQ(&device, target.device);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(target.uploads[i].flag);
        EXPECT_TRUE(target.uploads[i].aligned);
        EXPECT_EQ(std::vector<uint8_t>(outputs[i].size, 0x5A), target.uploads[i].bytes);
    }
    EXPECT_FALSE(device.CreateGeometryJobHandle() == 0);
}

namespace
{
struct SharedJobs
{
    SharedGeometryJobData* records;
    std::atomic<int> ran{0};
    std::atomic<int> completions{0};
};
void FillShared(void* data, unsigned index)
{
    SharedJobs* jobs = static_cast<SharedJobs*>(data);
    const SharedGeometryJobData& r = jobs->records[index];
    if (r.vertices != nullptr)
        std::memset(r.vertices, int(index + 1), size_t(r.vertexCount) * r.vertexStride);
    if (r.indices != nullptr)
        std::memset(r.indices, int(index + 0x11), size_t(r.indexCount) * r.indexStride);
    ++jobs->ran;
}
void CountCompletion(void* data, const JobFence& fence)
{
    if (fence.IsSet())
        ++static_cast<SharedJobs*>(data)->completions;
}
} // namespace

TEST_F(GeometryJobsTest, SharedBatchLaysRecordsOutOnTheirOwnStrides)
{
    // Strides 12 and 16 share 48; the second record starts at the first multiple of 16 behind 12 bytes. A record
    // with stride 0 takes no room and gets no pointer (and nothing divides by its stride).
    SharedGeometryJobData records[3] = {{nullptr, nullptr, 1, 3, 12, 2},
                                        {nullptr, nullptr, 2, 4, 16, 4},
                                        {nullptr, nullptr, 5, 0, 0, 0}};
    SharedJobs jobs;
    jobs.records = records;
    DynamicVertexBufferChunk chunk;
    device.ScheduleGeometryJobsShared(&jobs, FillShared, CountCompletion, records, 3, kPrimitiveTriangles, &chunk);
    ASSERT_NE(nullptr, device.buffers);
    ASSERT_EQ(1u, device.buffers->requests.size());
    const MemoryDynamicVertexBuffer::Request& request = device.buffers->requests[0];
    EXPECT_EQ(48u, request.vertexStride);
    EXPECT_EQ(1u, request.vertexCount); // 16 + 32 bytes
    EXPECT_EQ(4u, request.indexStride);
    EXPECT_EQ(6u, request.indexCount); // 6 bytes, aligned to 8, + 16
    EXPECT_EQ(chunk.vertices, records[0].vertices);
    EXPECT_EQ(static_cast<uint8_t*>(chunk.vertices) + 16, records[1].vertices);
    EXPECT_EQ(static_cast<uint8_t*>(chunk.indices) + 8, records[1].indices);
    EXPECT_EQ(nullptr, records[2].vertices);
    EXPECT_EQ(nullptr, records[2].indices);
    EXPECT_EQ(1, jobs.completions.load());

    device.EndAllGeometryJobs();
    EXPECT_EQ(3, jobs.ran.load());
    EXPECT_EQ(1, device.buffers->released);
    EXPECT_EQ(1u, device.buffers->releasedVertices);
    EXPECT_EQ(6u, device.buffers->releasedIndices);
    const uint8_t* v = static_cast<const uint8_t*>(chunk.vertices);
    EXPECT_EQ(1, v[11]);
    EXPECT_EQ(2, v[16]);
    EXPECT_EQ(2, v[47]);
    device.EndAllGeometryJobs(); // nothing pending any more
    EXPECT_EQ(1, device.buffers->released);
}

TEST_F(GeometryJobsTest, NextSharedBatchEndsThePendingOneAndStaleChunksAreNotReleased)
{
    SharedGeometryJobData a = {nullptr, nullptr, 4, 6, 12, 2};
    SharedJobs jobs;
    jobs.records = &a;
    device.ScheduleGeometryJobsShared(&jobs, FillShared, nullptr, &a, 1, kPrimitiveTriangles, nullptr);
    EXPECT_EQ(0, device.buffers->released);
    device.ScheduleGeometryJobsShared(&jobs, FillShared, nullptr, &a, 1, kPrimitiveTriangles, nullptr);
    EXPECT_EQ(1, device.buffers->released);
    EXPECT_EQ(4u, device.buffers->releasedVertices);
    device.buffers->invalidChunks = true; // the frame moved on
    device.EndAllGeometryJobs();
    EXPECT_EQ(1, device.buffers->released);
    EXPECT_EQ(2, jobs.ran.load());

    // A refused chunk leaves every record without pointers; the jobs still run and write nothing.
    device.buffers->refuse = true;
    a.vertices = &a;
    device.ScheduleGeometryJobsShared(&jobs, FillShared, nullptr, &a, 1, kPrimitiveTriangles, nullptr);
    EXPECT_EQ(nullptr, a.vertices);
    device.EndAllGeometryJobs();
    EXPECT_EQ(3, jobs.ran.load());
}

TEST_F(GeometryJobsTest, WithNativeGraphicsJobsAJobGivesTheChunkBack)
{
    const GfxThreadingMode saved = GetGfxThreadingMode();
    SetGfxThreadingMode(kGfxThreadingModeDirectNativeJobs);
    SharedGeometryJobData a = {nullptr, nullptr, 4, 6, 12, 2};
    SharedJobs jobs;
    jobs.records = &a;
    device.ScheduleGeometryJobsShared(&jobs, FillShared, nullptr, &a, 1, kPrimitiveTriangles, nullptr);
    device.EndPendingSharedBatch();
    EXPECT_EQ(1, jobs.ran.load());
    EXPECT_EQ(1, device.buffers->released);
    EXPECT_EQ(4u, device.buffers->releasedVertices);
    device.EndAllGeometryJobs();
    EXPECT_EQ(1, device.buffers->released) << "released once, by the job";
    SetGfxThreadingMode(saved);
}

namespace
{
std::atomic<int> g_PendingRan{0};
void PendingJob(void*)
{
    ++g_PendingRan;
}
} // namespace

TEST_F(GeometryJobsTest, PendingJobsAreWaitedForAtTheFrameEnd)
{
    g_PendingRan = 0;
    {
        JobBatchDispatcher dispatcher;
        JobFence* first = device.SchedulePendingJob(PendingJob, nullptr, JobFence(), dispatcher);
        for (int i = 0; i < 40; ++i)
            device.SchedulePendingJob(PendingJob, nullptr, *first, dispatcher);
        EXPECT_TRUE(first->IsSet()) << "earlier fences keep their address";
    }
    device.WaitOnJobFences();
    EXPECT_EQ(41, g_PendingRan.load());
}

// ---- Dynamic batching ----

namespace
{
struct PositionVertex
{
    float x, y, z;
};

class DynamicBatchingTest : public testing::Test
{
protected:
    JobDevice device;
    const PositionVertex quad[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

    DynamicBatchVertexData Mesh(uint32_t count = 4) const
    {
        DynamicBatchVertexData v;
        v.vertices = reinterpret_cast<const uint8_t*>(quad);
        v.vertexCount = count;
        v.packedStrides = PackBatchStrides(12, 0, 0);
        return v;
    }
};
} // namespace

TEST_F(DynamicBatchingTest, QuadsBecomeTrianglesAndTheBatchIsDrawnOnce)
{
    device.BeginFrameStats();
    device.BeginDynamicBatching(0x1, 0, 12, 0x1, 8, 8, kPrimitiveQuads);
    ASSERT_TRUE(device.IsDynamicBatchActive());
    EXPECT_EQ(12u, device.buffers->requests[0].indexCount);
    EXPECT_EQ(kPrimitiveTriangles, device.buffers->requests[0].topology);
    const uint16_t indices[4] = {0, 1, 2, 3};
    Matrix4x4f moved = Matrix4x4f::Identity();
    moved.SetPosition(Vector3f(10, 0, 0));
    device.DynamicBatchMesh(Matrix4x4f::Identity(), Mesh(), indices, 4);
    device.DynamicBatchMesh(moved, Mesh(), indices, 4);
    device.EndDynamicBatching(0);
    EXPECT_FALSE(device.IsDynamicBatchActive());

    ASSERT_EQ(1u, device.buffers->draws.size());
    const MemoryDynamicVertexBuffer::Draw& draw = device.buffers->draws[0];
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), draw.indices);
    const std::vector<PositionVertex> v = draw.Vertices<PositionVertex>();
    ASSERT_EQ(8u, v.size());
    EXPECT_EQ(11.0f, v[6].x);
    EXPECT_EQ(0x1u, draw.channelMask);
    EXPECT_EQ(Matrix4x4f::Identity().m_Data[12], device.GetWorldMatrix().m_Data[12]);

    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(1, stats.dynamicBatches);
    EXPECT_EQ(2, stats.dynamicBatchedObjects);
    EXPECT_EQ(4u, stats.dynamicBatchedPrimitives);
    EXPECT_EQ(8u, stats.dynamicBatchedVertices);
}

TEST_F(DynamicBatchingTest, StripsAreStitchedAndLimitsKeepTheChunk)
{
    device.BeginFrameStats();
    device.BeginDynamicBatching(0x1, 0, 12, 0x1, 7, 9, kPrimitiveTriangleStrip);
    const uint16_t strip[3] = {0, 1, 2};
    device.DynamicBatchMesh(Matrix4x4f::Identity(), Mesh(3), strip, 3); // 0 1 2 2
    device.DynamicBatchMesh(Matrix4x4f::Identity(), Mesh(3), strip, 3); // 2 3, 3 4 5, 5 -> 10 in all: refused
    device.DynamicBatchMesh(Matrix4x4f::Identity(), Mesh(4), strip, 2); // 2 3, 3 4 -> 8
    device.DynamicBatchMesh(Matrix4x4f::Identity(), Mesh(1), strip, 0); // 8 vertices: past the 7 asked
    DynamicBatchVertexData wrongLayout = Mesh(1);
    wrongLayout.transformFlags = kTransformVertexMakeNormal; // writes 24 bytes a vertex into a 12-byte batch
    device.DynamicBatchMesh(Matrix4x4f::Identity(), wrongLayout, strip, 0);
    device.EndDynamicBatching(0);
    ASSERT_EQ(1u, device.buffers->draws.size());
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 2, 3, 3, 4}), device.buffers->draws[0].indices);
    EXPECT_EQ(7u, device.buffers->releasedVertices);
    EXPECT_EQ(2, device.GetFrameStats().dynamicBatchedObjects);
    EXPECT_EQ(6u, device.GetFrameStats().dynamicBatchedPrimitives);
}

TEST_F(DynamicBatchingTest, BeginningAgainGivesTheOpenChunkBack)
{
    device.BeginDynamicBatching(0x1, 0, 12, 0x1, 4, 6, kPrimitiveTriangles);
    const uint16_t indices[3] = {0, 1, 2};
    device.DynamicBatchMesh(Matrix4x4f::Identity(), Mesh(3), indices, 3);
    device.BeginDynamicBatching(0x1, 0, 12, 0x1, 4, 6, kPrimitiveTriangles);
    EXPECT_EQ(1, device.buffers->released);
    EXPECT_EQ(3u, device.buffers->releasedVertices);
    EXPECT_TRUE(device.buffers->draws.empty());
    device.EndDynamicBatching(0);
    EXPECT_EQ(1u, device.buffers->draws.size());
}

TEST_F(DynamicBatchingTest, WithoutASuccessfulBeginNothingHappens)
{
    device.BeginFrameStats();
    const uint16_t indices[4] = {0, 1, 2, 3};
    device.DynamicBatchMesh(Matrix4x4f::Identity(), Mesh(), indices, 4);
    device.EndDynamicBatching(0);
    device.GetDynamicBuffers();
    device.buffers->refuse = true;
    device.BeginDynamicBatching(0x1, 0, 12, 0x1, 4, 4, kPrimitiveQuads);
    EXPECT_FALSE(device.IsDynamicBatchActive());
    device.DynamicBatchMesh(Matrix4x4f::Identity(), Mesh(), indices, 4);
    device.EndDynamicBatching(0);
    EXPECT_TRUE(device.buffers->draws.empty());
    EXPECT_EQ(0, device.GetFrameStats().dynamicBatches);
    EXPECT_EQ(0u, device.GetFrameStats().dynamicBatchingMicroseconds);
}

TEST(GfxDeviceBuffers, DrawBuffersFromIndexBufferPassesTheIndexFormat)
{
    RecordingGfxDevice device(false);
    GfxBufferDesc desc;
    desc.size = 12;
    desc.stride = 4;
    GfxBuffer* wide = device.CreateBuffer(desc, nullptr, 0);
    desc.stride = 2;
    GfxBuffer* narrow = device.CreateBuffer(desc, nullptr, 0);
    device.ClearCalls();
    const GfxDrawRange range = {};
    device.DrawBuffersFromIndexBuffer(wide, nullptr, 0, &range, 1, nullptr);
    device.DrawBuffersFromIndexBuffer(narrow, nullptr, 0, &range, 1, nullptr);
    device.DrawBuffersFromIndexBuffer(nullptr, nullptr, 0, &range, 1, nullptr);
    ASSERT_EQ(3u, device.records.size());
    EXPECT_EQ("1", device.records[0].arguments[1]);
    EXPECT_EQ("0", device.records[1].arguments[1]);
    EXPECT_EQ("2", device.records[2].arguments[1]);
    EXPECT_EQ("1", device.records[0].arguments[5]);
    device.DeleteBuffer(wide);
    device.DeleteBuffer(narrow);
}
