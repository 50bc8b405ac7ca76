#include "Runtime/Graphics/Mesh/MeshBatching.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "Runtime/Graphics/Mesh/MeshContents.h"

namespace
{
const uint32_t kNonUniformScale = 2;
const uint32_t kOddNegativeScale = 4;

const SubMesh* GetSubMesh(const MeshContents& contents, int32_t subset)
{
    if (contents.subMeshes.size() == 0)
        return nullptr;
    const int32_t last = static_cast<int32_t>(contents.subMeshes.size()) - 1;
    return &contents.subMeshes[static_cast<size_t>(std::clamp(subset, 0, last))];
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
