// The render data of sprites drawn together: their meshes (position, then colour and texture coordinates) placed
// by each sprite's matrix and merged into one vertex and index buffer.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/BatchRendering.h"

class SpriteRenderDataBuilder
{
public:
    // `extraSize`: the bytes after the position that every sprite vertex carries and the batch keeps.
    explicit SpriteRenderDataBuilder(uint32_t extraSize) : m_Batch(extraSize, 0, false) {}

    // False when the sprite's mesh is unusable or the 16-bit batch is full; the batch is then unchanged.
    bool AddSprite(const BatchSourceMesh& sprite) { return m_Batch.Append(sprite); }
    const CpuBatchBuffer& GetBatch() const { return m_Batch; }

private:
    CpuBatchBuffer m_Batch;
};
