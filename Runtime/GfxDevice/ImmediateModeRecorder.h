// ImmediateModeRecorder: the vertex-by-vertex drawing behind the device's immediate-mode slots (the scripts'
// GL.Begin/GL.End). Vertices go into chunks of the device's dynamic vertex buffer; long sequences are cut into
// 768-vertex chunks drawn one after another, strips continuing across the cut.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/DynamicVertexBuffer.h"

class GfxDevice;

struct ImmediateVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertex) == 88, "immediate vertices are 88 bytes");

inline constexpr uint32_t kImmediateChunkVertices = 768;
extern const char* const kImmediateEndWithoutPassMessage; // "GL.End requires material.SetPass before!"

class ImmediateModeRecorder
{
public:
    enum : uint32_t
    {
        kSkipShaderCheck = 1u << 0
    };

    explicit ImmediateModeRecorder(GfxDevice& device);

    void Begin(GfxPrimitiveType type, uint32_t channelMask, uint32_t flags);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoord(int32_t unit, float x, float y, float z);
    void TexCoordAll(float x, float y, float z);
    void End();
    void ResetCurrentVertex();

    bool IsRecording() const { return m_Write != nullptr; }
    const ImmediateVertex& GetCurrentVertex() const { return m_Current; }

private:
    bool OpenChunk();
    // Releases the chunk and draws it when a pass is set up; the descriptor is reset either way.
    void FinishChunk();

    GfxDevice& m_Device;
    uint32_t m_ChannelMask = 0;
    ImmediateVertex* m_Write = nullptr;
    DynamicVertexBufferChunk m_Chunk;
    ImmediateVertex m_Current;
    ImmediateVertex m_SavedStripVertex;
    GfxPrimitiveType m_Type = kPrimitiveTriangles;
    uint32_t m_Count = 0;
    uint32_t m_Flags = 0;
};

// Primitives that n vertices make in the given topology.
uint32_t ImmediatePrimitiveCount(GfxPrimitiveType type, uint32_t vertices);
