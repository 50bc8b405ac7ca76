// The device objects every back end shares: default vertex data, the shared quad index buffers, staging for
// constant buffers filled by jobs, the readback fallback and sequential asynchronous command lists.
#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kAsyncReadbackUnsupportedMessage = "This GfxDevice does not support asynchronous readback";

namespace
{
const uint32_t kDefaultColorElement[4] = {0x00FF0000u, 0xFF0000FFu, 0xFFFFFFFFu, 0x00000000u};
const float kDefaultNormalTangentElement[7] = {0, 0, -1, 1, 0, 0, -1};
const uint32_t kDefaultStrides[2] = {16, 28};
const void* const kDefaultElements[2] = {kDefaultColorElement, kDefaultNormalTangentElement};
// Initial data below this size is built on the stack.
const size_t kStackInitialDataLimit = 1997;

GfxBufferDesc VertexBufferDesc(uint32_t size)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = 1;
    desc.usage = 1;
    return desc;
}

template <class Index>
void FillQuadIndices(Index* out, uint32_t quads)
{
    for (uint32_t q = 0; q < quads; ++q)
    {
        const uint32_t v = 4 * q;
        const Index six[6] = {Index(v), Index(v + 1), Index(v + 2), Index(v), Index(v + 2), Index(v + 3)};
        std::memcpy(out + 6 * q, six, sizeof(six));
    }
}

template <class Index>
GfxBuffer* CreateQuadIndexBuffer(GfxDevice& device, uint32_t quads)
{
    const uint32_t bytes = quads * 6 * static_cast<uint32_t>(sizeof(Index));
    Index* indices = static_cast<Index*>(TOLVO_MALLOC(kMemGfxDevice, bytes));
    FillQuadIndices(indices, quads);
    GfxBufferDesc desc;
    desc.size = bytes;
    desc.target = 2;
    desc.stride = sizeof(Index);
    GfxBuffer* buffer = device.CreateBuffer(desc, indices, 0);
    TOLVO_FREE(kMemGfxDevice, indices);
    return buffer;
}

uint32_t NextPowerOfTwo(uint32_t v)
{
    uint32_t n = 1;
    while (n < v && n < 0x80000000u)
        n <<= 1;
    return n;
}
} // namespace

void GfxDevice::CreateDefaultVertexBuffers()
{
    for (int kind = 0; kind < 2; ++kind)
        if (m_DefaultVertexBuffers[kind] == nullptr)
            m_DefaultVertexBuffers[kind] =
                CreateBuffer(VertexBufferDesc(kDefaultStrides[kind]), kDefaultElements[kind], 0);
}

GfxDefaultVertexBuffer GfxDevice::GetDefaultVertexBuffer(int32_t kind, int32_t vertexCount)
{
    GfxDefaultVertexBuffer result;
    if (kind < 0 || kind > 1)
        return result;
    if (m_DefaultVertexBuffers[kind] == nullptr)
        CreateDefaultVertexBuffers();
    if (GetGraphicsCaps().hasZeroStrideVertexStreams)
    {
        result.buffer = m_DefaultVertexBuffers[kind];
        return result;
    }
    const uint32_t stride = kDefaultStrides[kind];
    // Counts come from meshes: cap them where the buffer size would pass 32 bits.
    const uint32_t wanted = static_cast<uint32_t>(std::clamp<int64_t>(vertexCount, 1, 0x4000000));
    GfxBuffer* current = m_DefaultVertexBuffers[kind];
    if (current != nullptr && current->desc.size >= stride * wanted)
        return GfxDefaultVertexBuffer{current, stride};
    if (current != nullptr)
        DeleteBuffer(current);
    const uint32_t elements = NextPowerOfTwo(wanted);
    const size_t bytes = static_cast<size_t>(elements) * stride;
    uint8_t stackData[kStackInitialDataLimit];
    uint8_t* data = bytes < kStackInitialDataLimit ? stackData : static_cast<uint8_t*>(TOLVO_MALLOC(kMemGfxDevice, bytes));
    for (uint32_t i = 0; i < elements; ++i)
        std::memcpy(data + static_cast<size_t>(i) * stride, kDefaultElements[kind], stride);
    m_DefaultVertexBuffers[kind] = CreateBuffer(VertexBufferDesc(static_cast<uint32_t>(bytes)), data, 0);
    if (data != stackData)
        TOLVO_FREE(kMemGfxDevice, data);
    return GfxDefaultVertexBuffer{m_DefaultVertexBuffers[kind], stride};
}

GfxBuffer* GfxDevice::GetQuadIndexBuffer(int32_t quadCount)
{
    if (quadCount <= kQuadIndexBuffer16Quads)
    {
        if (m_QuadIndexBuffer16 == nullptr)
            m_QuadIndexBuffer16 = CreateQuadIndexBuffer<uint16_t>(*this, kQuadIndexBuffer16Quads);
        return m_QuadIndexBuffer16;
    }
    // 24 bytes a quad: beyond this count the size would pass 32 bits.
    if (!GetGraphicsCaps().has32BitIndexBuffer || quadCount > 0x7FFFFFFF / 24)
        return nullptr;
    if (m_QuadIndexBuffer32Quads < quadCount)
    {
        if (m_QuadIndexBuffer32 != nullptr)
            DeleteBuffer(m_QuadIndexBuffer32);
        m_QuadIndexBuffer32 = CreateQuadIndexBuffer<uint32_t>(*this, static_cast<uint32_t>(quadCount));
        m_QuadIndexBuffer32Quads = quadCount;
    }
    return m_QuadIndexBuffer32;
}

void GfxDevice::ReleaseAuxiliaryBuffers()
{
    TOLVO_DELETE(m_ImmediateRecorder, kMemGfxDevice);
    m_ImmediateRecorder = nullptr;
    GfxBuffer** buffers[4] = {&m_DefaultVertexBuffers[0], &m_DefaultVertexBuffers[1], &m_QuadIndexBuffer16,
                              &m_QuadIndexBuffer32};
    for (GfxBuffer** buffer : buffers)
    {
        if (*buffer != nullptr)
            DeleteBuffer(*buffer);
        *buffer = nullptr;
    }
    m_QuadIndexBuffer32Quads = 0;
}

void GfxDevice::AllocateConstantBufferData(void** outBlocks, const uint32_t* sizes, int32_t count)
{
    // 16-byte aligned so jobs can fill them with vector stores.
    for (int32_t i = 0; i < count; ++i)
        outBlocks[i] = MallocWithLabel(sizes[i], 16, kMemGfxDevice);
}

void GfxDevice::UpdateConstantBuffersAfterJob(JobFence& fence, void** blocks, const uint64_t* bufferIds,
                                              const uint32_t* sizes, int32_t count)
{
    SyncFence(fence);
    for (int32_t i = 0; i < count; ++i)
    {
        UpdateConstantBuffer(static_cast<int32_t>(bufferIds[i]), sizes[i], blocks[i]);
        FreeWithLabel(blocks[i], kMemGfxDevice);
        blocks[i] = nullptr;
    }
}

AsyncReadbackData* GfxDevice::CreateAsyncReadbackData()
{
    AsyncReadbackData* data = TOLVO_NEW(AsyncReadbackData, m_MemoryLabel)();
    data->status = kAsyncReadbackFailed;
    return data;
}

void GfxDevice::DeleteAsyncReadbackData(AsyncReadbackData* data)
{
    TOLVO_DELETE(data, m_MemoryLabel);
}

void GfxDevice::RequestAsyncReadbackData(AsyncReadbackData* data, const void*)
{
    if (data == nullptr)
        return;
    ErrorString(kAsyncReadbackUnsupportedMessage);
    data->status = kAsyncReadbackFailed;
}

void GfxDevice::ExecuteAsync(int32_t count, GfxAsyncSetupFunc setup, void* commands, void* userData, JobFence& fence)
{
    WaitForFence(fence);
    GfxDeviceAsyncCommand** list = static_cast<GfxDeviceAsyncCommand**>(commands);
    for (int32_t i = 0; i < count; ++i)
    {
        list[i]->device = this;
        if (setup != nullptr)
            setup(list[i], userData);
        list[i]->Execute();
    }
}

void GfxDevice::DrawBuffersFromIndexBuffer(GfxBuffer* indexBuffer, const GfxVertexStream* streams,
                                           int32_t streamCount, const GfxDrawRange* ranges, int32_t rangeCount,
                                           VertexDeclaration* declaration)
{
    // Index formats as meshes store them: 0 16-bit, 1 32-bit; 2 draws without indices.
    const int32_t format = indexBuffer == nullptr ? 2 : (indexBuffer->desc.stride == 4 ? 1 : 0);
    DrawBuffers(indexBuffer, format, streams, streamCount, ranges, rangeCount, declaration);
}
