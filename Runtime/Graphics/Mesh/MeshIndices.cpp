// Per-submesh index storage: validation, moves of the following runs inside the one index buffer, submesh
// count and index format changes, and the read-only index queries.
#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
uint32_t ReadIndex(const void* source, bool source16, uint32_t i)
{
    if (source16)
    {
        uint16_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(source) + i * 2u, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(source) + i * 4u, 4);
    return v;
}

// Calls fn(index) for every stored index of a submesh (never past the buffer).
template <class Fn>
void ForEachStoredIndex(const MeshContents& contents, const SubMesh& s, Fn fn)
{
    const uint32_t indexSize = contents.indexFormat == kIndexFormat32 ? 4 : 2;
    if (s.firstByte >= contents.indexBuffer.size())
        return;
    const uint32_t available = (contents.indexBuffer.size() - s.firstByte) / indexSize;
    const uint32_t count = std::min(s.indexCount, available);
    const uint8_t* data = contents.indexBuffer.data() + s.firstByte;
    for (uint32_t i = 0; i < count; ++i)
        fn(ReadIndex(data, indexSize == 2, i));
}
} // namespace

bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMesh, MeshTopology topology, uint32_t flags,
                      uint32_t baseVertex)
{
    UnshareContents();
    const InstanceID context = GetInstanceID();
    const bool reserveOnly = (flags & kSetIndicesReserveOnly) != 0;
    if (indices == nullptr && count != 0 && !reserveOnly)
    {
        ReportLogMessage("failed setting triangles. triangles is NULL", kLogModeError, __FILE__, __LINE__, context);
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ReportLogMessage("Failed setting triangles. Submesh index is out of bounds.", kLogModeError, __FILE__,
                         __LINE__, context);
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ReportLogMessage("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                         kLogModeError, __FILE__, __LINE__, context);
        return false;
    }
    if (!reserveOnly && indices != nullptr)
    {
        const bool source16 = (flags & kSetIndicesSource16Bit) != 0;
        const bool checkRange = (flags & kSetIndicesNoRangeCheck) == 0;
        // A 16-bit buffer cannot hold a larger index: storing its low bits would draw other vertices.
        const bool narrowing = !source16 && m_Contents->indexFormat == kIndexFormat16;
        const uint64_t vertexCount = GetVertexCount();
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t index = ReadIndex(indices, source16, i);
            if ((checkRange && static_cast<uint64_t>(index) + baseVertex >= vertexCount) ||
                (narrowing && index > 0xFFFFu))
            {
                ReportLogMessage(Format("Failed setting triangles. Some indices are referencing out of bounds "
                                        "vertices. IndexCount: %d, VertexCount: %d",
                                        static_cast<int>(count), static_cast<int>(vertexCount))
                                     .c_str(),
                                 kLogModeError, __FILE__, __LINE__, context);
                return false;
            }
        }
    }
    StoreSubMeshIndices(subMesh, count, indices, topology, flags);
    SubMesh& s = m_Contents->subMeshes[subMesh];
    if ((flags & kSetIndicesWholeMesh) != 0)
    {
        s.baseVertex = baseVertex;
        s.firstVertex = 0;
        s.vertexCount = GetVertexCount();
        s.localAABB = m_LocalAABB;
    }
    else
    {
        s.baseVertex = baseVertex;
        UpdateSubMeshVertexRange(subMesh);
        if ((flags & kSetIndicesNoBounds) == 0)
            RecalculateSubMeshBoundsAndNotify(subMesh);
    }
    if ((flags & kSetIndicesMarkCollision) != 0)
        MarkCollisionDirty();
    SetIndicesDirty(false);
    return true;
}

bool Mesh::SetIndices32(const uint32_t* indices, uint32_t count, uint32_t subMesh, MeshTopology topology,
                        bool calculateBounds, uint32_t baseVertex)
{
    const uint32_t flags = kSetIndicesMarkCollision | (calculateBounds ? 0u : uint32_t(kSetIndicesNoBounds));
    return SetIndices(indices, count, subMesh, topology, flags, baseVertex);
}

bool Mesh::SetIndices16(const uint16_t* indices, uint32_t count, uint32_t subMesh, MeshTopology topology,
                        bool calculateBounds, uint32_t baseVertex)
{
    const uint32_t flags = kSetIndicesSource16Bit | kSetIndicesMarkCollision |
                           (calculateBounds ? 0u : uint32_t(kSetIndicesNoBounds));
    return SetIndices(indices, count, subMesh, topology, flags, baseVertex);
}

void Mesh::StoreSubMeshIndices(uint32_t subMesh, uint32_t count, const void* source, MeshTopology topology,
                               uint32_t flags)
{
    UnshareContents();
    dynamic_array<uint8_t>& buffer = m_Contents->indexBuffer;
    dynamic_array<SubMesh>& subMeshes = m_Contents->subMeshes;
    SubMesh& s = subMeshes[subMesh];
    const uint32_t indexSize = GetIndexSize();
    const uint32_t newLength = count * indexSize;
    const uint32_t oldLength = s.indexCount * indexSize;
    const uint32_t runEnd = std::min<uint32_t>(s.firstByte + oldLength, buffer.size());
    const uint32_t tail = buffer.size() - runEnd;
    if (newLength <= oldLength)
    {
        std::memmove(buffer.data() + s.firstByte + newLength, buffer.data() + runEnd, tail);
        buffer.resize_uninitialized(buffer.size() - (oldLength - newLength));
    }
    else
    {
        const uint32_t delta = newLength - oldLength;
        const uint32_t newSize = buffer.size() + delta;
        if (newSize > buffer.capacity())
            buffer.reserve(std::max(buffer.capacity() * 2u, newSize));
        buffer.resize_uninitialized(newSize);
        std::memmove(buffer.data() + runEnd + delta, buffer.data() + runEnd, tail);
        std::memset(buffer.data() + runEnd, 0, delta);
    }
    s.indexCount = count;
    s.topology = topology;
    for (uint32_t k = subMesh + 1; k < subMeshes.size(); ++k)
        subMeshes[k].firstByte = subMeshes[k - 1].firstByte + subMeshes[k - 1].indexCount * indexSize;
    if ((flags & kSetIndicesReserveOnly) != 0 || source == nullptr)
        return;
    const bool source16 = (flags & kSetIndicesSource16Bit) != 0;
    uint8_t* run = buffer.data() + s.firstByte;
    if ((indexSize == 2) == source16)
    {
        std::memcpy(run, source, newLength);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t index = ReadIndex(source, source16, i);
        if (indexSize == 4)
            std::memcpy(run + i * 4u, &index, 4);
        else
        {
            const uint16_t low = static_cast<uint16_t>(index);
            std::memcpy(run + i * 2u, &low, 2);
        }
    }
}

void Mesh::UpdateSubMeshVertexRange(uint32_t subMesh)
{
    UnshareContents();
    SubMesh& s = m_Contents->subMeshes[subMesh];
    if (s.indexCount == 0)
    {
        s.baseVertex = 0;
        s.firstVertex = 0;
        s.vertexCount = 0;
        return;
    }
    uint32_t smallest = m_Contents->indexFormat == kIndexFormat32 ? 2147483647u : 65535u;
    uint32_t largest = 0;
    ForEachStoredIndex(*m_Contents, s, [&](uint32_t index) {
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    });
    s.firstVertex = smallest;
    s.vertexCount = largest >= smallest ? largest - smallest + 1 : 0;
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareContents();
    dynamic_array<SubMesh>& subMeshes = m_Contents->subMeshes;
    if (count == 0)
    {
        m_Contents->indexBuffer.clear();
        m_Contents->indexBuffer.shrink_to_fit();
        subMeshes.clear();
        subMeshes.shrink_to_fit();
        return;
    }
    if (count < subMeshes.size())
    {
        m_Contents->indexBuffer.resize_uninitialized(
            std::min<uint32_t>(subMeshes[count].firstByte, m_Contents->indexBuffer.size()));
        subMeshes.resize_uninitialized(count);
        return;
    }
    if (count == subMeshes.size())
        return;
    while (subMeshes.size() < count)
    {
        SubMesh added;
        added.firstByte = m_Contents->indexBuffer.size();
        subMeshes.push_back(added);
    }
    if (recalculateBounds)
        RecalculateBounds();
}

void Mesh::SetIndexFormat(int32_t format)
{
    if (format == m_Contents->indexFormat)
        return;
    UnshareContents();
    m_Contents->subMeshes.clear();
    m_Contents->subMeshes.push_back(SubMesh());
    m_Contents->indexBuffer.clear();
    m_Contents->indexBuffer.shrink_to_fit();
    m_Contents->indexFormat = format;
}

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareContents();
    m_Contents->subMeshes.clear();
    m_Contents->subMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    m_Contents->indexBuffer.clear();
    m_Contents->indexBuffer.shrink_to_fit();
    VertexData& vertices = m_Contents->vertexData;
    const uint32_t hadChannels = vertices.GetChannelMask();
    if (vertices.GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            vertices.Resize(0, hadChannels, 0, vertices.GetStreamsLayout(), vertices.GetChannelsLayout());
        else
        {
            VertexData empty;
            empty.SetOwnerLabel(vertices.GetOwnerLabel());
            vertices.Swap(empty);
            empty.Deallocate();
        }
        m_DirtyFlags |= kMeshDirtyVertices;
    }
    m_Contents->skin.clear();
    m_Contents->skin.shrink_to_fit();
    ClearSkinCache();
    SetIndicesDirty(hadChannels != 0);
}

void Mesh::SwapIndexBytes()
{
    UnshareContents();
    const uint32_t indexSize = GetIndexSize();
    uint8_t* data = m_Contents->indexBuffer.data();
    for (uint32_t i = 0; i + indexSize <= m_Contents->indexBuffer.size(); i += indexSize)
        std::reverse(data + i, data + i + indexSize);
}

uint32_t Mesh::GetTopologyMask() const
{
    uint32_t mask = 0;
    for (const SubMesh& s : m_Contents->subMeshes)
        if (s.topology >= 0 && s.topology < 32)
            mask |= 1u << s.topology;
    return mask;
}

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t total = 0;
    for (const SubMesh& s : m_Contents->subMeshes)
    {
        const uint32_t n = s.indexCount;
        switch (s.topology)
        {
            case kPrimitiveTriangles: total += n / 3; break;
            case kPrimitiveTriangleStrip: total += n >= 2 ? n - 2 : 0; break;
            case kPrimitiveQuads: total += (n / 4) * 2; break;
            case kPrimitiveLines: total += n / 2; break;
            case kPrimitiveLineStrip: total += n >= 1 ? n - 1 : 0; break;
            case kPrimitivePoints: total += n; break;
            default: break;
        }
    }
    return total;
}

uint32_t Mesh::GetTriangleCount() const
{
    uint32_t total = 0;
    for (uint32_t k = 0; k < GetSubMeshCount(); ++k)
    {
        const SubMesh& s = m_Contents->subMeshes[k];
        if (s.topology == kPrimitiveTriangles)
            total += s.indexCount / 3;
        else if (s.topology == kPrimitiveTriangleStrip)
        {
            // Counted from a copy: the stored run may sit at any byte offset.
            dynamic_array<uint32_t> strip(kMemTempAlloc);
            ForEachStoredIndex(*m_Contents, s, [&](uint32_t index) { strip.push_back(index); });
            total += CountStripTriangles32(strip.data(), strip.size());
        }
    }
    return total;
}

bool Mesh::AreIndicesBelow(uint32_t vertexCount) const
{
    if (m_Contents->indexBuffer.size() < GetIndexSize())
        return true;
    bool below = true;
    for (const SubMesh& s : m_Contents->subMeshes)
        ForEachStoredIndex(*m_Contents, s, [&](uint32_t index) {
            if (static_cast<uint64_t>(index) + s.baseVertex >= vertexCount)
                below = false;
        });
    return below;
}

bool Mesh::IsSmallForDynamicBatching() const
{
    if (m_Contents->indexFormat == kIndexFormat32)
        return false;
    for (const SubMesh& s : m_Contents->subMeshes)
        if (s.vertexCount > 300 || s.baseVertex != 0)
            return false;
    return true;
}
