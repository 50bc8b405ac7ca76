// A mesh's blend shapes: one array of sparse vertex deltas, frames that each own a run of it, and named
// channels that each own a run of frames with their full weights.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Strings/SharedConstString.h"

class CoreString;

struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index;
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct MeshBlendShapeChannel
{
    SharedConstString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    // Name, its CRC-32 and the frame run.
    void Init(const CoreString& channelName, int index, int count);
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices{kMemDynamicArray};
    dynamic_array<MeshBlendShape> shapes{kMemDynamicArray};
    std::vector<MeshBlendShapeChannel> channels;
    dynamic_array<float> fullWeights{kMemDynamicArray};

    const char* GetChannelName(int index) const;
    int FindChannelByName(const char* name) const;
    int FindChannelByHash(uint32_t hash) const;
    void Clear();
};

// Stores the frame's significant deltas (length above 1e-5) in ascending vertex order; returns vertexCount.
int AppendBlendShapeFrameVertices(const Vector3f* deltaVertices, const Vector3f* deltaNormals,
                                  const Vector3f* deltaTangents, dynamic_array<BlendShapeVertex>& vertices,
                                  MeshBlendShape& frame, int vertexCount);
// Writes the frame's deltas into dense arrays of vertexCount entries; stored indices at or beyond vertexCount
// are skipped.
void ExpandBlendShapeFrame(Vector3f* outVertices, Vector3f* outNormals, Vector3f* outTangents,
                           const dynamic_array<BlendShapeVertex>& vertices, const MeshBlendShape& frame,
                           int vertexCount);
