#include "Runtime/Graphics/Mesh/MeshBatching.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshContents.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Jobs/JobQueue.h"

namespace
{
const uint32_t kNonUniformScale = 2;
const uint32_t kOddNegativeScale = 4;

const SubMesh* GetSubMesh(const MeshContents& contents, int32_t subset)
{
    return GetClampedSubMesh(contents, subset);
}

bool IsCandidate(const MeshBatchEntry& entry, uint32_t extendedCount)
{
    if (entry.contents == nullptr || entry.staticBatched)
        return false;
    const MeshContents& contents = *entry.contents;
    const SubMesh* sub = GetSubMesh(contents, entry.subset);
    // Batches are written with 16-bit indices.
    if (sub == nullptr || contents.indexFormat != kIndexFormat16)
        return false;
    const uint64_t end = uint64_t(sub->firstByte) + 2ull * sub->indexCount;
    DynamicBatchCandidate candidate;
    candidate.indexCount = sub->indexCount + (sub->topology == kPrimitiveTriangleStrip ? 1 : 0);
    candidate.vertexCount = sub->vertexCount;
    candidate.topology = sub->topology;
    candidate.baseVertex = sub->baseVertex;
    candidate.mirrored = (entry.transformType & kOddNegativeScale) != 0;
    candidate.hasIndexBytes = contents.indexBuffer.size() != 0 && end <= contents.indexBuffer.size();
    candidate.batchableLayout = contents.vertexData.IsBatchable();
    candidate.blockingWordSet = false;
    return IsDynamicBatchCandidate(candidate, extendedCount) &&
           uint64_t(sub->firstVertex) + sub->vertexCount <= contents.vertexData.GetVertexCount();
}

bool SameBatchLayout(const MeshContents& a, const MeshContents& b, uint32_t extendedMask)
{
    // Position, normal and tangent decide the source layout and the written one: they must match whole.
    const uint32_t maskA = a.vertexData.GetChannelMask(), maskB = b.vertexData.GetChannelMask();
    if ((extendedMask & maskA) != (extendedMask & maskB) || (maskA & 0x7) != (maskB & 0x7))
        return false;
    for (int c = 3; c < kShaderChannelCount; ++c)
    {
        if ((extendedMask & maskA & (1u << c)) == 0)
            continue;
        const ChannelInfo& x = a.vertexData.GetChannel(c);
        const ChannelInfo& y = b.vertexData.GetChannel(c);
        if (x.format != y.format || x.GetDimension() != y.GetDimension())
            return false;
    }
    return true;
}

// The extra-channel block of a batchable layout: its offset, size and the stream stride.
void GetExtraBlock(const MeshContents& contents, uint32_t extendedMask, uint32_t& offset, uint32_t& size)
{
    offset = 0;
    size = 0;
    bool first = true;
    for (int c = 3; c < kShaderChannelCount; ++c)
    {
        if ((extendedMask & contents.vertexData.GetChannelMask() & (1u << c)) == 0)
            continue;
        const ChannelInfo& info = contents.vertexData.GetChannel(c);
        if (first)
            offset = info.offset;
        first = false;
        size += info.CalcSize();
    }
}
} // namespace

int32_t FindDynamicMeshRun(const MeshBatchEntry* entries, int32_t count, int32_t first, uint32_t shaderChannels)
{
    if (entries == nullptr || first < 0 || first >= count)
        return 0;
    const uint32_t extended = ExtendBatchChannelMask(shaderChannels);
    const uint32_t channelCount = static_cast<uint32_t>(std::popcount(extended));
    if (!IsCandidate(entries[first], channelCount))
        return 0;
    const MeshContents& head = *entries[first].contents;
    const int32_t topology = GetSubMesh(head, entries[first].subset)->topology;
    const bool strip = topology == kPrimitiveTriangleStrip;
    uint32_t vertices = 0, indices = 0;
    int32_t n = 0;
    for (int32_t i = first; i < count; ++i)
    {
        const MeshBatchEntry& e = entries[i];
        if (i != first && (!IsCandidate(e, channelCount) || GetSubMesh(*e.contents, e.subset)->topology != topology ||
                           !SameBatchLayout(head, *e.contents, extended)))
            break;
        const SubMesh* sub = GetSubMesh(*e.contents, e.subset);
        const uint32_t joined = sub->indexCount + (strip && n > 0 ? 3 : 0);
        if (vertices + sub->vertexCount > kDynamicBatchMaxVertices || indices + joined > kDynamicBatchMaxIndices)
            break;
        vertices += sub->vertexCount;
        indices += joined;
        ++n;
    }
    return n;
}

uint32_t GetMeshBatchTransformFlags(const MeshContents& contents, uint32_t shaderChannels, uint32_t transformType)
{
    const uint32_t has = contents.vertexData.GetChannelMask();
    uint32_t flags = 0;
    if (has & 0x2)
        flags |= kTransformVertexNormals;
    if (has & 0x4)
        flags |= kTransformVertexTangents;
    if ((shaderChannels & 0x2) && !(has & 0x2))
        flags |= kTransformVertexMakeNormal;
    if ((shaderChannels & 0x8) && !(has & 0x8))
        flags |= kTransformVertexMakeColor;
    if ((shaderChannels & 0x4) && !(has & 0x4))
        flags |= kTransformVertexMakeTangent;
    if ((shaderChannels & 0xFF0) && (shaderChannels & 0xFF0 & ~has) && !(has & 0x10))
        flags |= kTransformVertexAppendUV;
    if ((transformType & kNonUniformScale) && (shaderChannels & 0x2))
        flags |= kTransformVertexInverseTransposeNormals;
    return flags;
}

int32_t DrawDynamicMeshRun(GfxDevice& device, const MeshBatchEntry* entries, int32_t count, uint32_t shaderChannels,
                           int32_t workerCount)
{
    if (entries == nullptr || count < 2 || entries[0].contents == nullptr)
        return 0;
    const uint32_t extended = ExtendBatchChannelMask(shaderChannels);
    const MeshContents& head = *entries[0].contents;
    const int32_t topology = GetSubMesh(head, entries[0].subset)->topology;
    // One layout for the whole run: the mesh flags of the first mesh; the inverse-transpose bit per mesh.
    const uint32_t runFlags = GetMeshBatchTransformFlags(head, shaderChannels, 0);
    uint32_t extraOffset = 0, extraSize = 0;
    GetExtraBlock(head, extended, extraOffset, extraSize);
    const uint32_t stride = TransformVerticesDestinationStride(runFlags, extraSize);
    std::vector<BatchMeshItem> items(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const MeshContents& contents = *entries[i].contents;
        const SubMesh& sub = *GetSubMesh(contents, entries[i].subset);
        uint32_t offset = 0, size = 0;
        GetExtraBlock(contents, extended, offset, size);
        BatchMeshItem& item = items[static_cast<size_t>(i)];
        item.matrix = entries[i].matrix;
        item.vertices = contents.vertexData.GetDataPtr();
        item.indices = contents.indexBuffer.data() + sub.firstByte;
        item.extraChannels = size != 0 ? contents.vertexData.GetDataPtr() + offset : nullptr;
        item.indexCount = sub.indexCount;
        item.firstVertex = sub.firstVertex;
        item.vertexCount = sub.vertexCount;
        item.extraSize = static_cast<uint8_t>(size);
        item.extraStride = static_cast<uint8_t>(contents.vertexData.GetStream(0).stride);
        item.positionStride = item.extraStride;
        item.transformFlags =
            runFlags | (GetMeshBatchTransformFlags(contents, shaderChannels, entries[i].transformType) &
                        kTransformVertexInverseTransposeNormals);
    }
    return ScheduleMeshBatchJobs(device, items.data(), count, topology, shaderChannels, stride, shaderChannels,
                                 workerCount);
}

namespace
{
// What the walk over a batch knows of one entry.
struct NodeBatchView
{
    const MeshDrawBuffers* data = nullptr; // null: not a mesh node
    MeshBuffers buffers;
    const SubMesh* subMesh = nullptr; // null: buffers unavailable or no sub-meshes
};

const MeshDrawBuffers* GetNodeMeshData(const RenderNode& node)
{
    if (node.rendererType != kRendererTypeMesh && node.rendererType < kRendererTypeIntermediate)
        return nullptr;
    const MeshDrawBuffers* data = static_cast<const MeshDrawBuffers*>(node.customDrawData);
    return data != nullptr && data->contents != nullptr ? data : nullptr;
}

uint32_t NodeIndexCount(const SubMesh& subMesh)
{
    return subMesh.indexCount + (subMesh.topology == kPrimitiveTriangleStrip ? 1 : 0);
}

void DrawNodeAlone(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatchEntry& entry,
                   uint32_t shaderChannels)
{
    const RenderNode& node = queue.GetNode(entry.nodeIndex);
    device.SetWorldMatrixAndType(node.worldMatrix, node.transformType);
    if (node.drawSingle != nullptr)
        node.drawSingle(queue, entry.nodeIndex, shaderChannels, entry.subsetIndex);
}

// Entries from `first` on that belong to the first one's static batch and draw from the same buffers.
int32_t FindStaticRun(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const NodeBatchView* views,
                      int32_t first, uint32_t shaderChannels)
{
    const RenderNode& head = queue.GetNode(batch.entries[first].nodeIndex);
    const NodeBatchView& headView = views[first];
    const uint32_t headChannels = shaderChannels & headView.data->contents->vertexData.GetChannelMask();
    const bool strip = headView.subMesh->topology == kPrimitiveTriangleStrip;
    uint64_t indices = NodeIndexCount(*headView.subMesh);
    int32_t n = 1;
    for (int32_t i = first + 1; i < batch.count; ++i, ++n)
    {
        const NodeBatchView& view = views[i];
        if (view.subMesh == nullptr || queue.GetNode(batch.entries[i].nodeIndex).staticBatchIndex != head.staticBatchIndex ||
            view.subMesh->topology != headView.subMesh->topology ||
            view.buffers.indexBuffer != headView.buffers.indexBuffer ||
            (shaderChannels & view.data->contents->vertexData.GetChannelMask()) != headChannels)
            break;
        indices += NodeIndexCount(*view.subMesh) + (strip ? 3 : 0);
        if (indices > kStaticBatchMaxIndices)
            break;
    }
    return n;
}

void DrawStaticNodeRun(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatch& batch,
                       const NodeBatchView* views, int32_t first, int32_t count)
{
    const NodeBatchView& head = views[first];
    const dynamic_array<SubMesh>& source = head.data->contents->subMeshes;
    std::vector<BatchSubMesh> subMeshes(source.size());
    for (size_t s = 0; s < source.size(); ++s)
    {
        const SubMesh& sub = source[s];
        subMeshes[s] = BatchSubMesh{sub.firstByte,  sub.indexCount,  sub.topology,
                                    sub.baseVertex, sub.firstVertex, sub.vertexCount,
                                    sub.triangulatedFirstByte, sub.triangulatedIndexCount};
    }
    std::vector<int32_t> subsets(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        subsets[static_cast<size_t>(i)] = batch.entries[first + i].subsetIndex;
    DrawStaticBatchRun(device, queue.GetNode(batch.entries[first].nodeIndex).worldMatrix, subMeshes.data(),
                       static_cast<int32_t>(subMeshes.size()), subsets.data(), count, head.buffers.indexBuffer,
                       head.buffers.streams, head.buffers.streamCount, head.buffers.declaration);
}
} // namespace

bool GetRenderNodeMeshBuffers(const RenderNode& node, int32_t, uint32_t shaderChannels, void* outDrawBuffers)
{
    const MeshDrawBuffers* data = GetNodeMeshData(node);
    return data != nullptr && outDrawBuffers != nullptr &&
           MeshDrawBuffers::GetBuffers(*data, shaderChannels, *static_cast<MeshBuffers*>(outDrawBuffers));
}

void DrawMeshNodeBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t shaderChannels)
{
    if (batch.entries == nullptr || batch.count <= 0)
        return;
    const RenderNodeCustomBatcher* batcher = batch.settings.customBatcher;
    if (batcher != nullptr && batcher->draw != nullptr)
    {
        batcher->draw(batcher->userData, queue, batch, shaderChannels, GetRenderNodeMeshBuffers);
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (queue.IsValidIndex(batch.entries[0].nodeIndex))
    {
        ShaderPropertyTable* properties = queue.GetNode(batch.entries[0].nodeIndex).customProperties;
        if (properties != nullptr)
            device->ApplySharedShaderProperties(properties);
    }

    const size_t count = static_cast<size_t>(batch.count);
    std::vector<NodeBatchView> views(count);
    std::vector<MeshBatchEntry> dynamicEntries(count);
    for (size_t i = 0; i < count; ++i)
    {
        const RenderNodeBatchEntry& entry = batch.entries[i];
        if (!queue.IsValidIndex(entry.nodeIndex))
            continue;
        const RenderNode& node = queue.GetNode(entry.nodeIndex);
        NodeBatchView& view = views[i];
        view.data = GetNodeMeshData(node);
        if (view.data == nullptr || !MeshDrawBuffers::GetBuffers(*view.data, shaderChannels, view.buffers))
            continue;
        view.subMesh = GetClampedSubMesh(*view.data->contents, entry.subsetIndex);
        MeshBatchEntry& dynamic = dynamicEntries[i];
        // A mesh renderer drawing extra vertex streams from a second mesh never joins a dynamic batch.
        const bool extraStreams = node.rendererType == kRendererTypeMesh && node.hasAdditionalVertexStreams;
        dynamic.contents = view.subMesh != nullptr && !extraStreams ? view.data->contents : nullptr;
        dynamic.subset = entry.subsetIndex;
        dynamic.matrix = node.worldMatrix;
        dynamic.transformType = node.transformType;
        dynamic.staticBatched = node.staticBatchIndex != 0;
    }

    for (int32_t i = 0; i < batch.count;)
    {
        const RenderNodeBatchEntry& entry = batch.entries[i];
        const NodeBatchView& view = views[static_cast<size_t>(i)];
        if (!queue.IsValidIndex(entry.nodeIndex) || (view.data != nullptr && view.subMesh == nullptr))
        {
            ++i; // no such node, or a mesh node without buffers or sub-meshes: skipped
            continue;
        }
        if (view.data == nullptr)
        {
            DrawNodeAlone(*device, queue, entry, shaderChannels);
            ++i;
            continue;
        }
        if (queue.GetNode(entry.nodeIndex).staticBatchIndex != 0)
        {
            const int32_t run = FindStaticRun(queue, batch, views.data(), i, shaderChannels);
            DrawStaticNodeRun(*device, queue, batch, views.data(), i, run);
            i += run;
            continue;
        }
        if (batch.settings.dynamicBatchingAllowed)
        {
            const int32_t run = FindDynamicMeshRun(dynamicEntries.data(), batch.count, i, shaderChannels);
            if (run >= 2)
            {
                DrawDynamicMeshRun(*device, dynamicEntries.data() + i, run, shaderChannels, GetJobWorkerCount());
                i += run;
                continue;
            }
        }
        DrawNodeAlone(*device, queue, entry, shaderChannels);
        ++i;
    }
}
