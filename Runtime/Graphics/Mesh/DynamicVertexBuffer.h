// `DynamicVertexBuffer`: the device's per-frame geometry buffers. The device owns one (created on first use by
// GfxDevice::CreateDynamicBuffers) and advances it once per frame. The generic buffer keeps the frame number
// only; chunked geometry arrives with the mesh code that draws through it.
#pragma once

#include <cstdint>

struct DynamicVertexBufferChunk
{
    void* vertices = nullptr;
    void* indices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t topology = 0;
};

class DynamicVertexBuffer
{
public:
    virtual ~DynamicVertexBuffer() = default;
    virtual bool GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexStride, uint32_t indexCount,
                          int32_t topology, DynamicVertexBufferChunk& out) = 0;
    virtual void ReleaseChunk(DynamicVertexBufferChunk& chunk, uint32_t verticesUsed, uint32_t indicesUsed) = 0;
    virtual bool IsChunkValid(const DynamicVertexBufferChunk& chunk) const = 0;
    virtual void AdvanceFrame(int32_t frameNumber) = 0;
};

// The generic buffer of devices without their own: it hands out no chunks and follows the frame number.
class GenericDynamicVertexBuffer : public DynamicVertexBuffer
{
public:
    bool GetChunk(uint32_t, uint32_t, uint32_t, uint32_t, int32_t, DynamicVertexBufferChunk&) override
    {
        return false;
    }
    void ReleaseChunk(DynamicVertexBufferChunk&, uint32_t, uint32_t) override {}
    bool IsChunkValid(const DynamicVertexBufferChunk& chunk) const override { return chunk.vertices != nullptr; }
    void AdvanceFrame(int32_t frameNumber) override { m_FrameNumber = frameNumber; }
    int32_t GetFrameNumber() const { return m_FrameNumber; }

private:
    int32_t m_FrameNumber = -1;
};
