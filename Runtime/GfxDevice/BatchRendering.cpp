#include "Runtime/GfxDevice/BatchRendering.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"
#include "Runtime/Graphics/Mesh/DynamicVertexBuffer.h"

uint32_t BatchCopiedIndexCount(uint32_t count, uint32_t baseVertex, bool strip)
{
    if (count == 0)
        return 0;
    if (!strip)
        return count;
    return count + (baseVertex != 0 ? 2 : 0) + (count & 1);
}

uint32_t BatchCopyIndices(uint16_t* destination, const uint8_t* source, uint32_t sourceOffset, uint32_t count,
                          uint32_t firstVertex, uint32_t baseVertex, bool strip)
{
    if (count == 0)
        return 0;
    const uint16_t delta = static_cast<uint16_t>(baseVertex - firstVertex);
    const uint8_t* in = source + sourceOffset;
    uint16_t* out = destination;
    uint16_t first;
    std::memcpy(&first, in, 2);
    if (strip && baseVertex != 0)
    {
        out[0] = destination[-1];
        out[1] = static_cast<uint16_t>(first + delta);
        out += 2;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        uint16_t index;
        std::memcpy(&index, in + 2 * i, 2);
        out[i] = static_cast<uint16_t>(index + delta);
    }
    out += count;
    if (strip && (count & 1) != 0)
    {
        out[0] = out[-1];
        ++out;
    }
    return static_cast<uint32_t>(out - destination);
}

uint32_t BatchTransformVertices(uint8_t* destination, const Matrix4x4f& matrix, uint32_t vertexCount,
                                const uint8_t* source, uint32_t firstVertex, const uint8_t* extraChannels,
                                uint32_t packedStrides, BatchTransformFlags flags, uint32_t color)
{
    const uint32_t sourceStride = (packedStrides >> 16) & 0xFF;
    const uint32_t extraStride = (packedStrides >> 8) & 0xFF;
    const uint32_t extraSize = packedStrides & 0xFF;
    const uint8_t* extra =
        extraSize != 0 && extraChannels != nullptr ? extraChannels + size_t(firstVertex) * extraStride : nullptr;
    TransformVertices(destination, matrix, vertexCount, source + size_t(firstVertex) * sourceStride, sourceStride,
                      extra, extraStride, extra != nullptr ? extraSize : 0, flags, color);
    return vertexCount;
}

uint32_t ExtendBatchChannelMask(uint32_t channels)
{
    const uint32_t extra = channels & kBatchExtraChannelsMask;
    if (extra == 0)
        return channels;
    const int low = std::countr_zero(extra);
    const int high = 31 - std::countl_zero(extra);
    const uint32_t span = ((2u << high) - 1) & ~((1u << low) - 1);
    return channels | span;
}

bool IsDynamicBatchCandidate(const DynamicBatchCandidate& mesh, uint32_t extendedChannelCount)
{
    return mesh.indexCount < kDynamicBatchMaxIndices && mesh.topology != kPrimitiveLineStrip && !mesh.mirrored &&
           mesh.hasIndexBytes && mesh.batchableLayout && !mesh.blockingWordSet && mesh.baseVertex == 0 &&
           mesh.vertexCount <= kDynamicBatchMaxMeshVertices &&
           uint64_t(mesh.vertexCount) * extendedChannelCount <= kDynamicBatchMaxVertexChannelUnits;
}

uint32_t BatchPrimitiveCount(int32_t topology, uint32_t n)
{
    if (topology < kPrimitiveTriangles || topology > kPrimitivePoints)
        return 0;
    // Counted as drawn: a batch's quads are two triangles each.
    const uint32_t primitives = ImmediatePrimitiveCount(static_cast<GfxPrimitiveType>(topology), n);
    return topology == kPrimitiveQuads ? 2 * primitives : primitives;
}

uint32_t BatchedIndexCount(int32_t topology, uint32_t indexCount, bool firstInBatch)
{
    if (topology == kPrimitiveQuads)
        return indexCount / 4 * 6;
    if (topology == kPrimitiveTriangleStrip)
        return (indexCount + 1) / 2 * 2 + (firstInBatch ? 0 : 2);
    return indexCount;
}

namespace
{
struct MeshBatchJobs
{
    BatchJobRecord* records;
    SharedGeometryJobData* descriptors;
};

void MeshBatchJob(void* data, unsigned index)
{
    const MeshBatchJobs& jobs = *static_cast<const MeshBatchJobs*>(data);
    const BatchJobRecord& record = jobs.records[index];
    const SharedGeometryJobData& out = jobs.descriptors[index];
    if (out.vertices == nullptr || out.indices == nullptr || record.itemCount == 0)
        return;
    const bool quads = record.topology == kPrimitiveQuads;
    const bool strip = record.topology == kPrimitiveTriangleStrip;
    uint16_t* quadIndices = nullptr;
    if (quads)
    {
        uint32_t largest = 0;
        for (uint32_t i = 0; i < record.itemCount; ++i)
            largest = std::max(largest, record.items[i].indexCount / 4 * 6);
        quadIndices = static_cast<uint16_t*>(TOLVO_MALLOC(kMemTempAlloc, std::max<size_t>(largest, 1) * 2));
    }
    uint8_t* vertices = static_cast<uint8_t*>(out.vertices);
    uint16_t* indices = static_cast<uint16_t*>(out.indices);
    uint32_t base = record.baseVertex;
    for (uint32_t i = 0; i < record.itemCount; ++i)
    {
        const BatchMeshItem& item = record.items[i];
        const uint8_t* source = item.indices;
        uint32_t count = item.indexCount;
        if (quads)
        {
            count = item.indexCount / 4 * 6;
            for (uint32_t q = 0; q < item.indexCount / 4; ++q)
            {
                uint16_t in[4];
                std::memcpy(in, item.indices + 8 * q, 8);
                const uint16_t six[6] = {in[0], in[1], in[2], in[0], in[2], in[3]};
                std::memcpy(quadIndices + 6 * q, six, sizeof(six));
            }
            source = reinterpret_cast<const uint8_t*>(quadIndices);
        }
        indices += BatchCopyIndices(indices, source, 0, count, item.firstVertex, base, strip);
        const uint32_t strides = PackBatchStrides(item.positionStride, item.extraStride, item.extraSize);
        BatchTransformVertices(vertices, item.matrix, item.vertexCount, item.vertices, item.firstVertex,
                               item.extraChannels, strides, item.transformFlags, 0);
        vertices += size_t(item.vertexCount) * record.vertexStride;
        base += item.vertexCount;
    }
    if (quadIndices != nullptr)
        FreeWithLabel(quadIndices, kMemTempAlloc);
}

int32_t DrawMeshBatchSubmission(GfxDevice& device, BatchJobRecord* records, int32_t recordCount, int32_t topology,
                                uint32_t drawChannels)
{
    SharedGeometryJobData descriptors[kBatchMaxJobsPerSubmission];
    uint32_t vertices = 0, indices = 0;
    for (int32_t r = 0; r < recordCount; ++r)
    {
        descriptors[r] = {nullptr, nullptr, records[r].vertexCount, records[r].indexCount, records[r].vertexStride, 2};
        vertices += records[r].vertexCount;
        indices += records[r].indexCount;
    }
    MeshBatchJobs jobs = {records, descriptors};
    DynamicVertexBufferChunk chunk;
    const int32_t requested = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    device.ScheduleGeometryJobsShared(&jobs, MeshBatchJob, nullptr, descriptors, recordCount, requested, &chunk);
    // The jobs read the records and write the chunk: both are finished before the draw.
    device.EndPendingSharedBatch();
    if (chunk.vertices == nullptr || chunk.indices == nullptr)
        return 0;
    device.SetWorldMatrixAndType(Matrix4x4f::Identity(), 0);
    chunk.vertexCount = vertices;
    chunk.indexCount = indices;
    chunk.topology = requested;
    GetGfxDeviceDynamicBuffers(device)->DrawChunk(chunk, drawChannels, 0, 0);
    return 1;
}
} // namespace

int32_t ScheduleMeshBatchJobs(GfxDevice& device, const BatchMeshItem* items, int32_t count, int32_t topology,
                              uint32_t shaderChannels, uint32_t vertexStride, uint32_t drawChannels,
                              int32_t workerCount)
{
    if (items == nullptr || count <= 0 || vertexStride == 0)
        return 0;
    const uint32_t budget = std::max<uint32_t>(kBatchMinJobIndexBudget,
                                               kDynamicBatchMaxIndices / uint32_t(std::max<int32_t>(workerCount, 1)));
    const bool strip = topology == kPrimitiveTriangleStrip;
    // Every record holds at least one mesh: never more records than meshes.
    const int32_t recordCapacity = std::min<int32_t>(count, kBatchMaxJobsPerSubmission);
    BatchJobRecord* records =
        static_cast<BatchJobRecord*>(TOLVO_MALLOC(kMemTempJobAlloc, sizeof(BatchJobRecord) * recordCapacity));
    int32_t draws = 0;
    int32_t recordCount = 0;
    bool open = false;
    uint32_t batchVertices = 0, batchIndices = 0;
    auto endSubmission = [&]() {
        if (recordCount > 0)
            draws += DrawMeshBatchSubmission(device, records, recordCount, topology, drawChannels);
        recordCount = 0;
        open = false;
        batchVertices = batchIndices = 0;
    };
    for (int32_t i = 0; i < count; ++i)
    {
        const BatchMeshItem& item = items[i];
        if (item.vertexCount == 0 || item.indexCount == 0 || item.indices == nullptr || item.vertices == nullptr ||
            item.vertexCount > kDynamicBatchMaxVertices)
            continue;
        uint32_t indices = BatchedIndexCount(topology, item.indexCount, batchVertices == 0);
        // The batch stays within 16-bit indices and the index limit; a mesh that does not fit starts the next.
        if (batchVertices != 0 &&
            (batchIndices + indices > kDynamicBatchMaxIndices - 1 || batchVertices + item.vertexCount > 0xFFFF))
        {
            endSubmission();
            indices = BatchedIndexCount(topology, item.indexCount, true);
        }
        if (indices > kDynamicBatchMaxIndices - 1)
            continue;
        if (!open)
        {
            BatchJobRecord& r = records[recordCount++];
            r.topology = topology;
            r.baseVertex = batchVertices;
            r.shaderChannels = shaderChannels;
            r.vertexStride = vertexStride;
            r.itemCount = r.vertexCount = r.indexCount = 0;
            open = true;
        }
        BatchJobRecord& r = records[recordCount - 1];
        r.items[r.itemCount++] = item;
        r.vertexCount += item.vertexCount;
        r.indexCount += indices;
        batchVertices += item.vertexCount;
        batchIndices += indices;
        if (r.itemCount == kBatchJobMaxItems || r.indexCount >= budget)
        {
            open = false;
            // A strip batch is never split across jobs: the stitch reads the index written before it.
            if (strip || recordCount == recordCapacity)
                endSubmission();
        }
    }
    endSubmission();
    FreeWithLabel(records, kMemTempJobAlloc);
    return draws;
}

void DrawStaticBatchRun(GfxDevice& device, const Matrix4x4f& matrix, const BatchSubMesh* subMeshes,
                        int32_t subMeshCount, const int32_t* subsets, int32_t count, GfxBuffer* indexBuffer,
                        const GfxVertexStream* streams, int32_t streamCount, VertexDeclaration* declaration)
{
    if (subMeshes == nullptr || subMeshCount <= 0 || subsets == nullptr || count <= 0)
        return;
    device.SetWorldMatrixAndType(matrix, 0);
    const bool tessellation = device.IsShaderActive(4) || device.IsShaderActive(5);
    GfxDrawRange stackRanges[64];
    GfxDrawRange* ranges = stackRanges;
    if (count > 64)
        ranges = static_cast<GfxDrawRange*>(TOLVO_MALLOC(kMemTempAlloc, sizeof(GfxDrawRange) * size_t(count)));
    int32_t rangeCount = 0;
    bool lastMergeable = false;
    uint64_t lastEnd = 0; // where the last merged sub-mesh's indices end
    for (int32_t i = 0; i < count; ++i)
    {
        const BatchSubMesh& s = subMeshes[std::clamp(subsets[i], 0, subMeshCount - 1)];
        const bool fromCopy = tessellation ? s.topology == kPrimitiveTriangleStrip : s.topology == kPrimitiveQuads;
        const GfxDrawRange range = {fromCopy ? kPrimitiveTriangles : s.topology,
                                    fromCopy ? s.triangleFirstIndexByte : s.firstIndexByte,
                                    fromCopy ? s.triangleIndexCount : s.indexCount,
                                    s.baseVertex,
                                    s.firstVertex,
                                    s.vertexCount,
                                    1};
        // Adjacency is that of the sub-meshes' own indices, so ranges drawn from copies are never merged; nor
        // are ranges with different base vertices, which would read the wrong vertices.
        const bool mergeable = !fromCopy && (s.topology == kPrimitiveTriangles || s.topology == kPrimitiveQuads);
        GfxDrawRange* last = rangeCount > 0 ? &ranges[rangeCount - 1] : nullptr;
        if (mergeable && lastMergeable && last->topology == s.topology && lastEnd == s.firstIndexByte &&
            last->baseVertex == s.baseVertex)
        {
            const uint32_t endVertex = std::max(last->firstVertex + last->vertexCount, s.firstVertex + s.vertexCount);
            last->firstVertex = std::min(last->firstVertex, s.firstVertex);
            last->vertexCount = endVertex - last->firstVertex;
            last->indexCount += s.indexCount;
        }
        else
            ranges[rangeCount++] = range;
        lastMergeable = mergeable;
        lastEnd = uint64_t(s.firstIndexByte) + 2ull * s.indexCount;
    }
    device.DrawBuffersFromIndexBuffer(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
    if (ranges != stackRanges)
        FreeWithLabel(ranges, kMemTempAlloc);
}
