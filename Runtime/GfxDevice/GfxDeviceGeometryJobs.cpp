// Geometry jobs and the device's dynamic batching: workers write generated geometry straight into device
// buffers, CPU blocks or one shared chunk of the dynamic buffers; small meshes are merged on the CPU into one
// chunk and drawn at once.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <numeric>
#include <vector>

#include "Runtime/Allocator/HandleAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/BatchRendering.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/DynamicVertexBuffer.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"

namespace
{
const int32_t kGeometryJobBatchSize = 64;
const size_t kGeometryJobReserve = 128;
// Quad index rewrites below this size stay on the stack.
const size_t kStackIndexBytes = 2000;

struct GeometryJobEntry
{
    uint32_t handle = 0;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexSize = 0;
    uint32_t indexSize = 0;
    JobFence fence;
    GeometryUploadTarget* uploadTarget = nullptr;
    void* block = nullptr;
    uint32_t blockSize = 0;
    bool uploadFlag = false;
};

struct PendingSharedBatch
{
    DynamicVertexBufferChunk chunk;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    JobFence fence;
    uint32_t number = 0;
    bool releasedByJob = false; // native graphics jobs: a job gives the chunk back, the end only marks it
};

// The chunk of a shared batch, given back by a job once the batch's jobs are done.
struct SharedChunkRelease
{
    DynamicVertexBuffer* buffers;
    DynamicVertexBufferChunk chunk;
    uint32_t vertexCount;
    uint32_t indexCount;
};

void ReleaseSharedChunkJob(void* data)
{
    SharedChunkRelease* release = static_cast<SharedChunkRelease*>(data);
    if (release->buffers != nullptr && release->buffers->IsChunkValid(release->chunk))
        release->buffers->ReleaseChunk(release->chunk, release->vertexCount, release->indexCount);
    TOLVO_DELETE(release, kMemGfxDevice);
}

uint64_t MonotonicMicroseconds()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

uint64_t AlignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

struct GfxGeometryJobState
{
    HandleAllocator handles{kMemGfxDevice};
    std::vector<GeometryJobEntry> entries;
    std::mutex mutex;
    PendingSharedBatch pending;
    uint32_t batchesBegun = 0;
    uint32_t batchesEnded = 0;
    // Stable addresses: SchedulePendingJob hands out pointers to its fences.
    std::deque<JobFence> pendingFences;

    struct DynamicBatch
    {
        bool active = false;
        uint64_t startMicroseconds = 0;
        uint32_t sourceChannels = 0;
        uint32_t backEndWord = 0;
        uint32_t vertexCapacity = 0;
        uint32_t indexCapacity = 0;
        uint32_t verticesAdded = 0;
        uint32_t indicesAdded = 0;
        uint32_t meshesAdded = 0;
        int32_t topology = 0;
        uint32_t vertexStride = 0;
        DynamicVertexBufferChunk chunk;
        uint8_t* vertexWrite = nullptr;
        uint16_t* indexWrite = nullptr;
        uint32_t drawChannels = 0;
    } batch;
};

uint32_t GetLargeBatchVertexLimit()
{
    return 0x60000;
}

GfxGeometryJobState& GfxDevice::GeometryJobs()
{
    if (m_GeometryJobs == nullptr)
        m_GeometryJobs = TOLVO_NEW(GfxGeometryJobState, kMemGfxDevice)();
    return *m_GeometryJobs;
}

uint32_t GfxDevice::CreateGeometryJobHandle()
{
    return GeometryJobs().handles.Allocate();
}

namespace
{
void FinishGeometryJobEntry(GfxDevice& device, GeometryJobEntry& entry, bool deviceUsable);

// The entry of a handle, grown into the table on first use. An entry still busy from an earlier schedule of
// the same handle is finished first, so its block and writes are not lost.
GeometryJobEntry& EntryForHandle(GfxDevice& device, GfxGeometryJobState& state, uint32_t handle)
{
    if (state.entries.capacity() < kGeometryJobReserve)
        state.entries.reserve(kGeometryJobReserve);
    const size_t index = handle & HandleAllocator::kIndexMask;
    if (state.entries.size() <= index)
        state.entries.resize(index + 1);
    GeometryJobEntry& entry = state.entries[index];
    if (entry.vertexBuffer != nullptr || entry.indexBuffer != nullptr || entry.uploadTarget != nullptr ||
        entry.fence.IsSet())
        FinishGeometryJobEntry(device, entry, true);
    entry.handle = handle;
    return entry;
}
} // namespace

void GfxDevice::ScheduleGeometryJobs(GeometryJobFunc function, const GeometryJobData* jobs, int32_t count)
{
    GfxGeometryJobState& state = GeometryJobs();
    JobBatchDispatcher dispatcher(0, kGeometryJobBatchSize);
    for (int32_t i = 0; i < count; ++i)
    {
        const GeometryJobData& job = jobs[i];
        if (job.output == nullptr || !state.handles.IsValid(job.handle))
            continue;
        GeometryJobEntry& entry = EntryForHandle(*this, state, job.handle);
        *job.output = GeometryJobOutput();
        if (job.vertexBuffer != nullptr)
        {
            if (void* p = BeginBufferWrite(job.vertexBuffer, job.vertexOffset, job.vertexSize))
            {
                entry.vertexBuffer = job.vertexBuffer;
                entry.vertexSize = job.vertexSize;
                job.output->vertices = p;
                job.output->vertexSize = job.vertexSize;
            }
        }
        if (job.indexBuffer != nullptr)
        {
            if (void* p = BeginBufferWrite(job.indexBuffer, job.indexOffset, job.indexSize))
            {
                entry.indexBuffer = job.indexBuffer;
                entry.indexSize = job.indexSize;
                job.output->indices = p;
                job.output->indexSize = job.indexSize;
            }
        }
        dispatcher.ScheduleJob(entry.fence, function, job.output);
    }
}

void GfxDevice::ScheduleDynamicGeometryJobs(GeometryJobFunc function, GeometryJobCombineFunc combine,
                                            const DynamicGeometryJobData* jobs, int32_t count, bool uploadFlag)
{
    GfxGeometryJobState& state = GeometryJobs();
    JobBatchDispatcher dispatcher(0, kGeometryJobBatchSize);
    for (int32_t i = 0; i < count; ++i)
    {
        const DynamicGeometryJobData& job = jobs[i];
        if (job.output == nullptr || !state.handles.IsValid(job.handle))
            continue;
        GeometryJobEntry& entry = EntryForHandle(*this, state, job.handle);
        job.output->block = nullptr;
        if (job.uploadTarget != nullptr)
        {
            entry.uploadTarget = job.uploadTarget;
            entry.block = TOLVO_MALLOC_ALIGNED(kMemGfxDevice, std::max<uint32_t>(job.blockSize, 1), 16);
            entry.blockSize = job.blockSize;
            entry.uploadFlag = uploadFlag;
            job.output->block = entry.block;
        }
        dispatcher.ScheduleJob(entry.fence, function, job.output);
        if (combine != nullptr)
            combine(entry.fence);
    }
}

namespace
{
// Waits for an entry's job and finishes its writes or its upload; the entry is free afterwards.
void FinishGeometryJobEntry(GfxDevice& device, GeometryJobEntry& entry, bool deviceUsable)
{
    SyncFence(entry.fence);
    if (entry.vertexBuffer != nullptr || entry.indexBuffer != nullptr)
    {
        if (deviceUsable && entry.vertexBuffer != nullptr)
            device.EndBufferWrite(entry.vertexBuffer, entry.vertexSize);
        if (deviceUsable && entry.indexBuffer != nullptr)
            device.EndBufferWrite(entry.indexBuffer, entry.indexSize);
    }
    else if (entry.uploadTarget != nullptr && deviceUsable)
        entry.uploadTarget->UploadGeometry(device, entry.uploadFlag, entry.block, entry.blockSize);
    if (entry.block != nullptr)
        FreeWithLabel(entry.block, kMemGfxDevice);
    entry = GeometryJobEntry();
}
} // namespace

void GfxDevice::EndGeometryJob(uint32_t jobHandle)
{
    if (m_GeometryJobs == nullptr || !m_GeometryJobs->handles.IsValid(jobHandle))
        return;
    GfxGeometryJobState& state = *m_GeometryJobs;
    state.handles.Free(jobHandle);
    const size_t index = jobHandle & HandleAllocator::kIndexMask;
    if (index < state.entries.size())
        FinishGeometryJobEntry(*this, state.entries[index], true);
}

void GfxDevice::EndAllGeometryJobs()
{
    if (m_GeometryJobs == nullptr)
        return;
    FinishAllGeometryJobs(true);
}

void GfxDevice::FinishAllGeometryJobs(bool deviceUsable)
{
    GfxGeometryJobState& state = *m_GeometryJobs;
    for (GeometryJobEntry& entry : state.entries)
        FinishGeometryJobEntry(*this, entry, deviceUsable);
    // Every handle is free again, also those handed out but never scheduled.
    state.handles.FreeAll();
    EndPendingSharedBatch();
}

void GfxDevice::EndPendingSharedBatch()
{
    if (m_GeometryJobs == nullptr)
        return;
    GfxGeometryJobState& state = *m_GeometryJobs;
    std::unique_lock<std::mutex> lock(state.mutex);
    if (state.batchesBegun == state.batchesEnded)
        return;
    PendingSharedBatch pending = state.pending;
    lock.unlock();
    SyncFence(pending.fence);
    lock.lock();
    // With native graphics jobs the worker-side device may have ended this batch meanwhile.
    if (state.batchesBegun == state.batchesEnded || state.pending.number != pending.number)
        return;
    DynamicVertexBuffer* buffers = m_DynamicBuffers.load(std::memory_order_acquire);
    if (!pending.releasedByJob && buffers != nullptr && buffers->IsChunkValid(pending.chunk))
        buffers->ReleaseChunk(pending.chunk, pending.vertexCount, pending.indexCount);
    state.batchesEnded = state.batchesBegun;
    state.pending = PendingSharedBatch();
}

void GfxDevice::ScheduleGeometryJobsShared(void* jobData, GeometrySharedJobFunc function,
                                           GeometryJobCompletionFunc completion, SharedGeometryJobData* records,
                                           int32_t count, int32_t topology, DynamicVertexBufferChunk* chunk)
{
    EndPendingSharedBatch();
    if (chunk != nullptr)
        *chunk = DynamicVertexBufferChunk();
    if (count <= 0 || records == nullptr)
        return;

    // A record with stride 0 has nothing of that kind: it takes no room and gets no pointer.
    uint64_t vertexStride = 1, indexStride = 1;
    for (int32_t i = 0; i < count; ++i)
    {
        if (records[i].vertexStride != 0)
            vertexStride = std::lcm(vertexStride, uint64_t(records[i].vertexStride));
        if (records[i].indexStride != 0)
            indexStride = std::lcm(indexStride, uint64_t(records[i].indexStride));
        if (vertexStride > 0xFFFFFFFFu || indexStride > 0xFFFFFFFFu)
            break;
    }
    auto walk = [&](auto&& place) {
        uint64_t vertexBytes = 0, indexBytes = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            const SharedGeometryJobData& r = records[i];
            const bool hasVertices = r.vertexStride != 0 && r.vertexCount != 0;
            const bool hasIndices = r.indexStride != 0 && r.indexCount != 0;
            if (hasVertices)
                vertexBytes = AlignUp(vertexBytes, r.vertexStride);
            if (hasIndices)
                indexBytes = AlignUp(indexBytes, r.indexStride);
            place(i, hasVertices, vertexBytes, hasIndices, indexBytes);
            if (hasVertices)
                vertexBytes += uint64_t(r.vertexCount) * r.vertexStride;
            if (hasIndices)
                indexBytes += uint64_t(r.indexCount) * r.indexStride;
        }
        return std::make_pair(vertexBytes, indexBytes);
    };
    const auto totals = walk([](int32_t, bool, uint64_t, bool, uint64_t) {});
    const uint64_t vertexCount = AlignUp(totals.first, vertexStride) / vertexStride;
    const uint64_t indexCount = AlignUp(totals.second, indexStride) / indexStride;

    DynamicVertexBufferChunk granted;
    bool haveChunk = false;
    const bool fits = vertexStride <= 0xFFFFFFFFu && indexStride <= 0xFFFFFFFFu && totals.first <= 0xFFFFFFFFu &&
                      totals.second <= 0xFFFFFFFFu;
    if (fits && (vertexCount != 0 || indexCount != 0))
        haveChunk = GetDynamicBuffers().GetChunk(uint32_t(vertexStride), uint32_t(vertexCount), uint32_t(indexStride),
                                                 uint32_t(indexCount), topology, granted);
    if (haveChunk && chunk != nullptr)
        *chunk = granted;

    // Records get pointers inside the chunk; without a chunk (or without memory of a kind) they get none and
    // their jobs have nothing to write.
    walk([&](int32_t i, bool hasVertices, uint64_t vertexOffset, bool hasIndices, uint64_t indexOffset) {
        SharedGeometryJobData& r = records[i];
        r.vertices = haveChunk && hasVertices && granted.vertices != nullptr
                         ? static_cast<uint8_t*>(granted.vertices) + vertexOffset
                         : nullptr;
        r.indices = haveChunk && hasIndices && granted.indices != nullptr
                        ? static_cast<uint8_t*>(granted.indices) + indexOffset
                        : nullptr;
    });

    JobFence fence;
    ScheduleJobForEach(fence, function, jobData, count, nullptr, kScheduleImmediate);

    GfxGeometryJobState& state = GeometryJobs();
    // With native graphics jobs the chunk goes back to the underlying device's buffers from one more job that
    // waits for the record jobs; the pending batch keeps that job's fence.
    JobFence recorded = fence;
    const bool releaseByJob = haveChunk && GetGfxThreadingMode() == kGfxThreadingModeDirectNativeJobs;
    if (releaseByJob)
    {
        GfxDevice* underlying = GetUnderlyingGfxDevice();
        SharedChunkRelease* release = TOLVO_NEW(SharedChunkRelease, kMemGfxDevice)(
            {GetGfxDeviceDynamicBuffers(underlying != nullptr ? *underlying : *this), granted, uint32_t(vertexCount),
             uint32_t(indexCount)});
        recorded = JobFence();
        ScheduleJobDepends(recorded, ReleaseSharedChunkJob, release, fence, kScheduleImmediate);
    }
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.pending.chunk = haveChunk ? granted : DynamicVertexBufferChunk();
        state.pending.vertexCount = haveChunk ? uint32_t(vertexCount) : 0;
        state.pending.indexCount = haveChunk ? uint32_t(indexCount) : 0;
        state.pending.fence = recorded;
        state.pending.releasedByJob = releaseByJob;
        state.pending.number = ++state.batchesBegun;
    }
    if (completion != nullptr)
        completion(jobData, fence);
}

JobFence* GfxDevice::SchedulePendingJob(JobFunc* function, void* userData, const JobFence& dependsOn,
                                        JobBatchDispatcher& dispatcher)
{
    GfxGeometryJobState& state = GeometryJobs();
    state.pendingFences.emplace_back();
    JobFence* fence = &state.pendingFences.back();
    dispatcher.ScheduleJob(*fence, function, userData, dependsOn);
    return fence;
}

void GfxDevice::WaitOnJobFences()
{
    if (m_GeometryJobs != nullptr)
    {
        std::deque<JobFence>& fences = m_GeometryJobs->pendingFences;
        for (auto it = fences.rbegin(); it != fences.rend(); ++it)
            SyncFence(*it);
        fences.clear();
    }
    const int32_t mode = GetGfxThreadingMode();
    if (mode == 3 || mode == 4)
        WaitOnGraphicsJobsHook();
}

void GfxDevice::ReleaseGeometryJobState()
{
    if (m_GeometryJobs == nullptr)
        return;
    // The back end is gone by now: jobs are waited for and blocks freed, but no device call is made.
    FinishAllGeometryJobs(false);
    for (JobFence& fence : m_GeometryJobs->pendingFences)
        SyncFence(fence);
    TOLVO_DELETE(m_GeometryJobs, kMemGfxDevice);
    m_GeometryJobs = nullptr;
}

// ---- Dynamic batching ----

void GfxDevice::BeginDynamicBatching(uint32_t sourceChannels, uint32_t backEndWord, uint32_t vertexStride,
                                     uint32_t drawChannels, uint32_t vertexCount, uint32_t indexCount,
                                     int32_t topology)
{
    GfxGeometryJobState::DynamicBatch& b = GeometryJobs().batch;
    // A batch begun again without its end gives its chunk back undrawn rather than keeping it forever.
    if (b.active)
        GetDynamicBuffers().ReleaseChunk(b.chunk, b.verticesAdded, b.indicesAdded);
    b = GfxGeometryJobState::DynamicBatch();
    b.startMicroseconds = MonotonicMicroseconds();
    b.sourceChannels = sourceChannels;
    b.backEndWord = backEndWord;
    b.vertexStride = vertexStride;
    b.drawChannels = drawChannels;
    b.vertexCapacity = vertexCount;
    b.indexCapacity = topology == kPrimitiveQuads ? indexCount / 4 * 6 : indexCount;
    b.topology = topology;
    if (vertexStride == 0)
        return;
    const int32_t requested = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    b.active = GetDynamicBuffers().GetChunk(vertexStride, vertexCount, 2, b.indexCapacity, requested, b.chunk);
    b.vertexWrite = static_cast<uint8_t*>(b.chunk.vertices);
    b.indexWrite = static_cast<uint16_t*>(b.chunk.indices);
    if (b.active && (b.vertexWrite == nullptr || (b.indexCapacity != 0 && b.indexWrite == nullptr)))
    {
        GetDynamicBuffers().ReleaseChunk(b.chunk, 0, 0);
        b.active = false;
    }
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexData& vertices,
                                 const uint16_t* indices, uint32_t indexCount)
{
    if (m_GeometryJobs == nullptr || !m_GeometryJobs->batch.active)
        return;
    GfxGeometryJobState::DynamicBatch& b = m_GeometryJobs->batch;
    if (vertices.vertices == nullptr || (indexCount != 0 && indices == nullptr))
        return;
    // A mesh whose written layout is not the batch's, or that would pass the chunk, is left out rather than
    // written past the chunk's end.
    const uint32_t extraSize = vertices.packedStrides & 0xFF;
    const uint32_t writtenExtra = vertices.extraChannels != nullptr ? extraSize : 0;
    if (TransformVerticesDestinationStride(vertices.transformFlags, writtenExtra) != b.vertexStride)
        return;
    const bool quads = b.topology == kPrimitiveQuads;
    const uint32_t sourceIndices = quads ? indexCount / 4 * 4 : indexCount;
    const uint32_t convertedIndices = quads ? sourceIndices / 4 * 6 : sourceIndices;
    const bool strip = b.topology == kPrimitiveTriangleStrip;
    const uint32_t written = BatchCopiedIndexCount(convertedIndices, b.verticesAdded, strip);
    if (uint64_t(b.verticesAdded) + vertices.vertexCount > b.vertexCapacity ||
        uint64_t(b.indicesAdded) + written > b.indexCapacity ||
        uint64_t(b.verticesAdded) + vertices.vertexCount > 0x10000u)
        return;
    // Joining strips repeats the index before the mesh's first one: the batch must have one.
    if (strip && b.verticesAdded != 0 && b.indicesAdded == 0 && convertedIndices != 0)
        return;

    const uint16_t* source = indices;
    uint16_t stackIndices[kStackIndexBytes / 2];
    uint16_t* heapIndices = nullptr;
    if (quads && sourceIndices != 0)
    {
        uint16_t* out = stackIndices;
        if (convertedIndices > kStackIndexBytes / 2)
            out = heapIndices = static_cast<uint16_t*>(TOLVO_MALLOC(kMemTempAlloc, size_t(convertedIndices) * 2));
        for (uint32_t q = 0; q < sourceIndices / 4; ++q)
        {
            const uint16_t* i = indices + 4 * q;
            const uint16_t six[6] = {i[0], i[1], i[2], i[0], i[2], i[3]};
            std::memcpy(out + 6 * q, six, sizeof(six));
        }
        source = out;
    }
    if (convertedIndices != 0)
        BatchCopyIndices(b.indexWrite, reinterpret_cast<const uint8_t*>(source), 0, convertedIndices,
                         vertices.firstVertex, b.verticesAdded, strip);
    if (heapIndices != nullptr)
        FreeWithLabel(heapIndices, kMemTempAlloc);
    BatchTransformVertices(b.vertexWrite, matrix, vertices.vertexCount, vertices.vertices, vertices.firstVertex,
                           vertices.extraChannels, vertices.packedStrides, vertices.transformFlags, vertices.color);
    b.indicesAdded += written;
    b.verticesAdded += vertices.vertexCount;
    ++b.meshesAdded;
    b.indexWrite += written;
    b.vertexWrite += size_t(vertices.vertexCount) * b.vertexStride;
}

void GfxDevice::EndDynamicBatching(uint32_t transformType)
{
    if (m_GeometryJobs == nullptr || !m_GeometryJobs->batch.active)
        return;
    GfxGeometryJobState::DynamicBatch& b = m_GeometryJobs->batch;
    DynamicVertexBuffer& buffers = GetDynamicBuffers();
    buffers.ReleaseChunk(b.chunk, b.verticesAdded, b.indicesAdded);
    SetWorldMatrixAndType(Matrix4x4f::Identity(), transformType);
    buffers.DrawChunk(b.chunk, b.drawChannels, 0, 0);
    b.chunk = DynamicVertexBufferChunk();
    if (m_Stats.collecting)
    {
        ++m_Stats.dynamicBatches;
        m_Stats.dynamicBatchedObjects += static_cast<int32_t>(b.meshesAdded);
        // Quads were written as triangles.
        const int32_t drawn = b.topology == kPrimitiveQuads ? kPrimitiveTriangles : b.topology;
        m_Stats.dynamicBatchedPrimitives += BatchPrimitiveCount(drawn, b.indicesAdded);
        m_Stats.dynamicBatchedVertices += b.verticesAdded;
        m_Stats.dynamicBatchingMicroseconds += MonotonicMicroseconds() - b.startMicroseconds;
    }
    b.active = false;
}

bool GfxDevice::IsDynamicBatchActive() const
{
    return m_GeometryJobs != nullptr && m_GeometryJobs->batch.active;
}
