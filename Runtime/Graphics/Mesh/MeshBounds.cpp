// Mesh, submesh and bone bounds from the vertex positions. Positions are read only from a Float × 3 (or
// wider) position channel with its bytes present; otherwise no point is taken.
#include <cstring>

#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
Vector3f ReadPosition(const ChannelPointer& positions, uint32_t vertex)
{
    float xyz[3];
    std::memcpy(xyz, positions.pointer + static_cast<size_t>(vertex) * positions.stride, sizeof(xyz));
    return Vector3f(xyz[0], xyz[1], xyz[2]);
}

AABB ToCenterExtent(const AABBMinMax& box)
{
    if (!box.IsValid())
        return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}
} // namespace

void Mesh::RecalculateBounds()
{
    UnshareContents();
    AABBMinMax box;
    const ChannelPointer positions = GetChannelPointer(kShaderChannelVertex, kChannelFormatFloat, 3);
    if (positions.pointer != nullptr)
    {
        for (uint32_t v = 0; v < GetVertexCount(); ++v)
            AABBMinMaxEncapsulate(box, ReadPosition(positions, v));
        // Every frame of every channel can move a vertex out of the base shape.
        for (const BlendShapeVertex& shapeVertex : m_Shapes.vertices)
            if (shapeVertex.index < GetVertexCount())
                AABBMinMaxEncapsulate(box, ReadPosition(positions, shapeVertex.index) + shapeVertex.vertex);
    }
    m_LocalAABB = ToCenterExtent(box);
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s);
    NotifyBoundsChanged();
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

void Mesh::SetSubMeshBounds(uint32_t subMesh, const AABB& bounds)
{
    UnshareContents();
    m_Contents->subMeshes[subMesh].localAABB = bounds;
    NotifyBoundsChanged();
}

void Mesh::RecalculateSubMeshBounds(uint32_t subMesh)
{
    SubMesh& s = m_Contents->subMeshes[subMesh];
    AABBMinMax box;
    const ChannelPointer positions = GetChannelPointer(kShaderChannelVertex, kChannelFormatFloat, 3);
    const uint32_t vertexCount = GetVertexCount();
    const bool wide = m_Contents->indexFormat == kIndexFormat32;
    const uint32_t indexSize = wide ? 4 : 2;
    const uint8_t* indices = s.firstByte < m_Contents->indexBuffer.size() ? m_Contents->indexBuffer.data() + s.firstByte
                                                                          : nullptr;
    if (s.indexCount != 0 && positions.pointer != nullptr && indices != nullptr)
    {
        // Never read past the index bytes or the vertices, whatever the submesh record says.
        const uint32_t available = (m_Contents->indexBuffer.size() - s.firstByte) / indexSize;
        const uint32_t count = s.indexCount < available ? s.indexCount : available;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t index = 0;
            std::memcpy(&index, indices + static_cast<size_t>(i) * indexSize, indexSize);
            const uint64_t vertex = static_cast<uint64_t>(index) + s.baseVertex;
            if (vertex < vertexCount)
                AABBMinMaxEncapsulate(box, ReadPosition(positions, static_cast<uint32_t>(vertex)));
        }
    }
    s.localAABB = ToCenterExtent(box);
}

void Mesh::RecalculateSubMeshBoundsAndNotify(uint32_t subMesh)
{
    RecalculateSubMeshBounds(subMesh);
    NotifyBoundsChanged();
}

bool Mesh::ValidateBoneIndices(int boneCount)
{
    if (m_MaxBoneIndex == -2)
        return false;
    if (m_MaxBoneIndex >= 0)
        return m_MaxBoneIndex < boneCount;
    m_MaxBoneIndex = -2;
    int32_t largest = 0;
    for (const BoneWeights4& weights : m_Contents->skin)
        for (int32_t bone : weights.boneIndex)
        {
            if (bone < 0)
                return false;
            largest = bone > largest ? bone : largest;
        }
    m_MaxBoneIndex = largest;
    return largest < boneCount;
}

const dynamic_array<AABBMinMax>& Mesh::GetCachedBoneBounds()
{
    const uint32_t boneCount = m_Contents->bindPoses.size();
    if (m_CachedBoneBounds.size() == boneCount)
        return m_CachedBoneBounds;
    if (!ValidateBoneIndices(static_cast<int>(boneCount)))
    {
        ReportLogMessage("Bone index is not within the number of bones.", kLogModeError, __FILE__, __LINE__, GetInstanceID());
        m_CachedBoneBounds.clear();
        m_CachedBoneBounds.shrink_to_fit();
        return m_CachedBoneBounds;
    }
    const uint32_t oldSize = m_CachedBoneBounds.size();
    m_CachedBoneBounds.resize_initialized(boneCount);
    for (uint32_t b = oldSize; b < boneCount; ++b)
        m_CachedBoneBounds[b] = AABBMinMax();
    const ChannelPointer positions = GetChannelPointer(kShaderChannelVertex, kChannelFormatFloat, 3);
    if (positions.pointer == nullptr)
        return m_CachedBoneBounds;
    const uint32_t weighted = m_Contents->skin.size() < GetVertexCount() ? m_Contents->skin.size() : GetVertexCount();
    for (uint32_t v = 0; v < weighted; ++v)
    {
        const BoneWeights4& weights = m_Contents->skin[v];
        const Vector3f p = ReadPosition(positions, v);
        for (int j = 0; j < 4; ++j)
        {
            if (!(weights.weight[j] > 0.0f)) // zero and NaN weights add nothing
                continue;
            const uint32_t bone = static_cast<uint32_t>(weights.boneIndex[j]);
            AABBMinMaxEncapsulate(m_CachedBoneBounds[bone], m_Contents->bindPoses[bone].MultiplyPoint3(p));
        }
    }
    return m_CachedBoneBounds;
}
