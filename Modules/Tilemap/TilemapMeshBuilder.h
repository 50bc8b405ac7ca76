// The meshes of a tilemap: every tile's sprite mesh placed at its cell and merged, a new mesh begun whenever the
// current one cannot take the next tile's vertices under 16-bit indices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/BatchRendering.h"

class TilemapMeshBuilder
{
public:
    explicit TilemapMeshBuilder(uint32_t extraSize, uint32_t maxVerticesPerMesh = 65536)
        : m_ExtraSize(extraSize), m_MaxVertices(maxVerticesPerMesh)
    {
    }

    // The tile's mesh at its cell (the mesh's matrix); false when the mesh is unusable or larger than a mesh.
    bool AddTile(const BatchSourceMesh& tile);
    size_t GetMeshCount() const { return m_Meshes.size(); }
    const CpuBatchBuffer& GetMesh(size_t index) const { return *m_Meshes[index]; }

private:
    uint32_t m_ExtraSize;
    uint32_t m_MaxVertices;
    std::vector<std::unique_ptr<CpuBatchBuffer>> m_Meshes;
};
