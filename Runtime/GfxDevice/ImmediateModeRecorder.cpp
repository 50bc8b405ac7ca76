// Immediate-mode recording into dynamic-buffer chunks and the device slots that forward to it.
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kImmediateEndWithoutPassMessage = "GL.End requires material.SetPass before!";

namespace
{
const ImmediateVertex kDefaultVertex = {{0, 0, 0}, {0, 0, 0}, {1, 1, 1, 1}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
const int32_t kVertexShaderStage = 1;
}

uint32_t ImmediatePrimitiveCount(GfxPrimitiveType type, uint32_t n)
{
    switch (type)
    {
    case kPrimitiveTriangles:
        return n / 3;
    case kPrimitiveTriangleStrip:
        return n >= 2 ? n - 2 : 0;
    case kPrimitiveQuads:
        return n / 4;
    case kPrimitiveLines:
        return n / 2;
    case kPrimitiveLineStrip:
        return n >= 1 ? n - 1 : 0;
    case kPrimitivePoints:
        return n;
    }
    return 0;
}

ImmediateModeRecorder::ImmediateModeRecorder(GfxDevice& device)
    : m_Device(device), m_Current(kDefaultVertex), m_SavedStripVertex(kDefaultVertex)
{
}

bool ImmediateModeRecorder::OpenChunk()
{
    m_Chunk = DynamicVertexBufferChunk();
    m_Count = 0;
    DynamicVertexBuffer* buffers = GetGfxDeviceDynamicBuffers(m_Device);
    if (buffers != nullptr &&
        buffers->GetChunk(sizeof(ImmediateVertex), kImmediateChunkVertices, 0, 0, m_Type, m_Chunk) &&
        m_Chunk.vertices != nullptr)
    {
        m_Write = static_cast<ImmediateVertex*>(m_Chunk.vertices);
        return true;
    }
    m_Write = nullptr;
    return false;
}

void ImmediateModeRecorder::FinishChunk()
{
    DynamicVertexBuffer* buffers = GetGfxDeviceDynamicBuffers(m_Device);
    const uint32_t primitives = ImmediatePrimitiveCount(m_Type, m_Count);
    if ((m_Flags & kSkipShaderCheck) != 0 || m_Device.IsShaderActive(kVertexShaderStage))
    {
        buffers->ReleaseChunk(m_Chunk, m_Count, 0);
        if (primitives > 0)
            buffers->DrawChunk(m_Chunk, m_ChannelMask, 0, 0);
    }
    else
    {
        ErrorString(kImmediateEndWithoutPassMessage);
        buffers->ReleaseChunk(m_Chunk, m_Count, 0);
    }
    m_Chunk = DynamicVertexBufferChunk();
    m_Write = nullptr;
    m_Count = 0;
}

void ImmediateModeRecorder::Begin(GfxPrimitiveType type, uint32_t channelMask, uint32_t flags)
{
    if (m_Write != nullptr)
        return;
    m_ChannelMask = channelMask;
    m_Type = type;
    m_Flags = flags;
    OpenChunk();
    m_Current = kDefaultVertex;
}

void ImmediateModeRecorder::Vertex(float x, float y, float z)
{
    if (m_Write == nullptr)
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    std::memcpy(m_Write++, &m_Current, sizeof(ImmediateVertex));
    ++m_Count;
    if (m_Count < kImmediateChunkVertices - 1)
        return;
    if (m_Count == kImmediateChunkVertices - 1)
    {
        if (m_Type == kPrimitiveTriangleStrip)
            m_SavedStripVertex = m_Current;
        return;
    }
    // The chunk is full: draw it and go on in a new one.
    FinishChunk();
    if (!OpenChunk())
        return;
    if (m_Type == kPrimitiveTriangleStrip)
    {
        std::memcpy(m_Write++, &m_SavedStripVertex, sizeof(ImmediateVertex));
        std::memcpy(m_Write++, &m_Current, sizeof(ImmediateVertex));
        m_Count = 2;
    }
}

void ImmediateModeRecorder::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeRecorder::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeRecorder::TexCoord(int32_t unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return; // units 4 to 7 are accepted without effect, others ignored
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeRecorder::TexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        TexCoord(unit, x, y, z);
}

void ImmediateModeRecorder::End()
{
    if (m_Write == nullptr)
        return;
    FinishChunk();
}

void ImmediateModeRecorder::ResetCurrentVertex()
{
    m_Current = kDefaultVertex;
}

// ---- The device's immediate-mode slots ----

ImmediateModeRecorder& GfxDevice::GetImmediateModeRecorder()
{
    if (m_ImmediateRecorder == nullptr)
        m_ImmediateRecorder = TOLVO_NEW(ImmediateModeRecorder, kMemGfxDevice)(*this);
    return *m_ImmediateRecorder;
}

void GfxDevice::ImmediateBegin(GfxPrimitiveType type, int32_t channelMask)
{
    GetImmediateModeRecorder().Begin(type, static_cast<uint32_t>(channelMask), 0);
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    GetImmediateModeRecorder().Vertex(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    GetImmediateModeRecorder().Normal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    GetImmediateModeRecorder().Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    GetImmediateModeRecorder().TexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    GetImmediateModeRecorder().TexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateEnd()
{
    GetImmediateModeRecorder().End();
}
