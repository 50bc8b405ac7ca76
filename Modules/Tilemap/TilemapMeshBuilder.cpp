#include "Modules/Tilemap/TilemapMeshBuilder.h"

bool TilemapMeshBuilder::AddTile(const BatchSourceMesh& tile)
{
    if (tile.vertexCount > m_MaxVertices)
        return false;
    if (m_Meshes.empty() || !m_Meshes.back()->HasRoom(tile.vertexCount, tile.indexCount))
    {
        // An unusable tile never opens a mesh of its own.
        CpuBatchBuffer probe(m_ExtraSize, 0, false, m_MaxVertices);
        if (!probe.Append(tile))
            return false;
        m_Meshes.push_back(std::make_unique<CpuBatchBuffer>(std::move(probe)));
        return true;
    }
    return m_Meshes.back()->Append(tile);
}
