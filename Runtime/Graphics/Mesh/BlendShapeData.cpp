#include "Runtime/Graphics/Mesh/BlendShapeData.h"

#include <cmath>
#include <cstring>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
bool IsSignificant(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > 1e-5f;
}
} // namespace

void MeshBlendShapeChannel::Init(const CoreString& channelName, int index, int count)
{
    name.AssignText(channelName.c_str(), kMemGeometry);
    nameHash = CRC32Finalize(CRC32Update(CRC32Begin(), channelName.c_str(), channelName.size()));
    frameIndex = index;
    frameCount = count;
}

const char* BlendShapeData::GetChannelName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= channels.size())
        return "";
    const char* text = channels[static_cast<size_t>(index)].name.c_str();
    return text != nullptr ? text : "";
}

int BlendShapeData::FindChannelByName(const char* name) const
{
    for (size_t i = 0; i < channels.size(); ++i)
    {
        const char* text = channels[i].name.c_str();
        if (text != nullptr && std::strcmp(text, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int BlendShapeData::FindChannelByHash(uint32_t hash) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == hash)
            return static_cast<int>(i);
    return -1;
}

void BlendShapeData::Clear()
{
    vertices.clear();
    vertices.shrink_to_fit();
    shapes.clear();
    shapes.shrink_to_fit();
    channels.clear();
    fullWeights.clear();
    fullWeights.shrink_to_fit();
}

int AppendBlendShapeFrameVertices(const Vector3f* deltaVertices, const Vector3f* deltaNormals,
                                  const Vector3f* deltaTangents, dynamic_array<BlendShapeVertex>& vertices,
                                  MeshBlendShape& frame, int vertexCount)
{
    frame.firstVertex = vertices.size();
    if (vertices.capacity() < vertices.size() + static_cast<uint32_t>(vertexCount))
        vertices.reserve(vertices.size() + static_cast<uint32_t>(vertexCount));
    frame.hasNormals = false;
    frame.hasTangents = false;
    const Vector3f zero(0, 0, 0);
    for (int i = 0; i < vertexCount; ++i)
    {
        const bool n = deltaNormals != nullptr && IsSignificant(deltaNormals[i]);
        const bool t = deltaTangents != nullptr && IsSignificant(deltaTangents[i]);
        frame.hasNormals |= n;
        frame.hasTangents |= t;
        if (IsSignificant(deltaVertices[i]) || n || t)
            vertices.push_back({deltaVertices[i], deltaNormals != nullptr ? deltaNormals[i] : zero,
                                deltaTangents != nullptr ? deltaTangents[i] : zero, static_cast<uint32_t>(i)});
    }
    frame.vertexCount = vertices.size() - frame.firstVertex;
    return vertexCount;
}

void ExpandBlendShapeFrame(Vector3f* outVertices, Vector3f* outNormals, Vector3f* outTangents,
                           const dynamic_array<BlendShapeVertex>& vertices, const MeshBlendShape& frame,
                           int vertexCount)
{
    const Vector3f zero(0, 0, 0);
    for (int i = 0; i < vertexCount; ++i)
    {
        outVertices[i] = zero;
        if (outNormals != nullptr)
            outNormals[i] = zero;
        if (outTangents != nullptr)
            outTangents[i] = zero;
    }
    const uint64_t end = static_cast<uint64_t>(frame.firstVertex) + frame.vertexCount;
    for (uint64_t k = frame.firstVertex; k < end && k < vertices.size(); ++k)
    {
        const BlendShapeVertex& v = vertices[static_cast<uint32_t>(k)];
        // Stored data may name vertices the arrays do not have: such deltas are skipped.
        if (v.index >= static_cast<uint32_t>(vertexCount < 0 ? 0 : vertexCount))
            continue;
        outVertices[v.index] = v.vertex;
        if (outNormals != nullptr && frame.hasNormals)
            outNormals[v.index] = v.normal;
        if (outTangents != nullptr && frame.hasTangents)
            outTangents[v.index] = v.tangent;
    }
}
