#include "Runtime/GfxDevice/GfxDeviceClient.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxCommandStream.h"
#include "Runtime/GfxDevice/GfxDeviceFactory.h"
#include "Runtime/Graphics/Mesh/DynamicVertexBuffer.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kCreatingDeviceClientFormat = "GfxDevice: creating device client; threaded=%i\n";

namespace
{
const uint32_t kMainStreamSize = 0x800000;

// The client's declarations are the real device's: the cache only keeps repeated requests off the device.
class ClientVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ClientVertexDeclarationCache(int32_t mode, GfxDeviceClient& client) : VertexDeclarationCache(mode), m_Client(client)
    {
    }
    ~ClientVertexDeclarationCache() override { Clear(); }

protected:
    VertexDeclaration* CreateDeclaration(const VertexChannelsInfo& key) override
    {
        GfxDevice* real = m_Client.GetRealDevice();
        return real != nullptr ? real->GetVertexDeclaration(&key) : nullptr;
    }
    void DestroyDeclaration(VertexDeclaration*) override {}

private:
    GfxDeviceClient& m_Client;
};
} // namespace

GfxDeviceClient::GfxDeviceClient(MemoryLabel label, uint32_t flags, uint32_t streamSize, GfxThreadingMode mode)
    : GfxDevice(label), m_Mode(mode)
{
    m_Threaded = m_Serializing = mode != kGfxThreadingModeNonThreadedClient;
    m_JobClient = (flags & 1) != 0;
    m_OwnerThread = GetCurrentGfxThreadId();
    if (m_Threaded)
    {
        m_MainStream = TOLVO_NEW(ThreadedRingBuffer, kMemGfxThread)(ThreadedRingBuffer::kModeThreaded,
                                                                    streamSize != 0 ? streamSize : kMainStreamSize,
                                                                    kMemGfxThread);
        m_MainStream->SetWriterBlockedCallback(&WriterBlocked, this);
    }
    m_RecordingStream =
        TOLVO_NEW(ThreadedRingBuffer, kMemGfxThread)(ThreadedRingBuffer::kModeGrowable, 0, kMemGfxThread);
    m_CurrentStream = m_MainStream;
    m_Worker = TOLVO_NEW(GfxDeviceWorker, kMemGfxDevice)(m_MainStream);
    InitBackBufferSurfaceRecord(m_BackBufferColorRecord, true);
    InitBackBufferSurfaceRecord(m_BackBufferDepthRecord, false);
    SetBackBufferSurfaces(&m_BackBufferColorRecord, &m_BackBufferDepthRecord);
    const bool threadSafe = mode == kGfxThreadingModeClientWorkerJobs || mode == kGfxThreadingModeDirectNativeJobs;
    m_VertexDeclarations = TOLVO_NEW(ClientVertexDeclarationCache, kMemGfxDevice)(threadSafe ? 2 : 1, *this);
}

GfxDeviceClient::~GfxDeviceClient()
{
    ReleaseAuxiliaryBuffers();
    if (m_Threaded && !m_JobClient && m_RealDevice != nullptr && m_Worker->HasThread() && !m_Worker->HasFailed())
    {
        m_CurrentStream = m_MainStream;
        WriteCommandId(kGfxCommandQuit);
        Commit();
        WaitForCallDone();
    }
    // The worker joins its thread and destroys the real device; the streams go only after the join, since the
    // worker touches its stream after it has answered the quit command.
    TOLVO_DELETE(m_Worker, kMemGfxDevice);
    m_Worker = nullptr;
    m_RealDevice = nullptr;
    TOLVO_DELETE(m_MainStream, kMemGfxThread);
    TOLVO_DELETE(m_RecordingStream, kMemGfxThread);
    m_MainStream = m_RecordingStream = m_CurrentStream = nullptr;
    TOLVO_DELETE(m_VertexDeclarations, kMemGfxDevice);
}

void GfxDeviceClient::BindRealDevice(GfxDevice* device)
{
    m_RealDevice = device;
    m_Worker->SetRealDevice(device);
    if (device == nullptr)
    {
        SetRenderer(kGfxRendererNull);
        GfxDevice::SetMaxQueuedFrames(1);
        return;
    }
    SetRenderer(device->GetRenderer());
    GfxDevice::SetMaxQueuedFrames(device->GetMaxQueuedFrames());
    // Surfaces pass through as the real device's own records, so the back buffer is the real device's.
    SetBackBufferSurfaces(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
}

// ---- Stream helpers ----

void GfxDeviceClient::WriteCommandId(uint32_t command)
{
    if (void* field = m_CurrentStream->WriteReserveWords(4))
        std::memcpy(field, &command, 4);
}

uint8_t* GfxDeviceClient::Reserve(uint32_t size)
{
    return static_cast<uint8_t*>(m_CurrentStream->WriteReserveWords(size));
}

void GfxDeviceClient::Commit()
{
    m_CurrentStream->WriteSubmit();
}

void GfxDeviceClient::WaitForCallDone()
{
    if (m_JobClient || m_Worker == nullptr || !m_Worker->HasThread())
        return;
    m_Worker->WaitForCallDone();
}

void GfxDeviceClient::WaitForPresent()
{
    if (!m_Mirrors.presentPending)
        return;
    if (m_Worker != nullptr && m_Worker->HasThread())
        m_Worker->WaitForSignal(kGfxWorkerSignalPresentDone);
    m_Mirrors.presentPending = false;
}

void GfxDeviceClient::WriterBlocked(bool blocked, void* userData)
{
    // The reader may be asleep waiting for commands written but not yet committed.
    GfxDeviceClient& client = *static_cast<GfxDeviceClient*>(userData);
    if (blocked)
        client.m_CurrentStream->WriteSubmit();
}

void GfxDeviceClient::WriteBulk(const void* data, uint32_t length, bool pointerOnly)
{
    if (pointerOnly)
        WriteGfxBulkPointer(*m_CurrentStream, data);
    else
        WriteGfxBulkData(*m_CurrentStream, data, length);
}

uint32_t GfxDeviceClient::ArrayCount(int32_t count, const void* elements, uint32_t elementSize)
{
    if (count <= 0 || elements == nullptr)
        return 0;
    // The array's bytes are one 32-bit length in the stream.
    return std::min(uint32_t(count), UINT32_MAX / elementSize);
}

void GfxDeviceClient::WriteArray(const void* elements, uint32_t bytes)
{
    if (bytes == 0)
        return;
    // Above the wake threshold the array is streamed in chunks: one reservation that large would wait for
    // space the ring can never grant.
    if (bytes > GetGfxStreamWakeThreshold(*m_CurrentStream))
        m_CurrentStream->WriteStreamingData(elements, bytes, false, 4, kGfxStreamChunkSize);
    else if (uint8_t* field = Reserve(bytes))
        std::memcpy(field, elements, bytes);
}

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth != 0)
        return false;
    m_RecordingDepth = 1;
    m_RecordingStream->Create(ThreadedRingBuffer::kModeGrowable, 0);
    m_CurrentStream = m_RecordingStream;
    m_Serializing = true;
    return true;
}

bool GfxDeviceClient::EndRecording(dynamic_array<uint8_t>& out)
{
    if (m_RecordingDepth == 0)
        return false;
    WriteCommandId(kGfxCommandEndDisplayList);
    Commit();
    const bool usable = !m_RecordingUncacheable;
    out.clear();
    if (usable)
    {
        const uint32_t size = m_RecordingStream->GetCurrentSize();
        const uint8_t* data = static_cast<const uint8_t*>(m_RecordingStream->GetReadPointer());
        out.assign(data, data + size);
    }
    m_RecordingUncacheable = false;
    m_RecordingDepth = 0;
    m_CurrentStream = m_MainStream;
    m_Serializing = m_Threaded && m_Mirrors.contextOwnership == 0;
    return usable;
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    m_Mirrors.cpuFence = NextGfxCPUFence(m_Mirrors.cpuFence);
    if (m_Serializing)
    {
        WriteCommandId(kGfxCommandInsertCPUFence);
        Commit();
    }
    return m_Mirrors.cpuFence;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (m_Worker == nullptr || !m_Worker->HasThread())
        return;
    Commit();
    m_Worker->WaitOnCPUFence(fence);
}

// ---- Lifetime and state ----

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    Forward<10001, kGfxSlotRouteQUEUE>(&GfxDevice::InvalidateState);
}

void GfxDeviceClient::BeforePluginRender()
{
}

void GfxDeviceClient::AfterPluginRender()
{
}

int32_t GfxDeviceClient::GetDeviceContextKind()
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDeviceContextKind() : 0;
}

void GfxDeviceClient::SetMaxQueuedFrames(int32_t count)
{
    GfxDevice::SetMaxQueuedFrames(count);
    Forward<10002, kGfxSlotRouteQUEUE>(&GfxDevice::SetMaxQueuedFrames, count);
}

void GfxDeviceClient::Clear(uint32_t clearFlags, const float* color, float depth, int32_t stencil)
{
    if (!m_Serializing)
    {
        m_RealDevice->Clear(clearFlags, color, depth, stencil);
        return;
    }
    GfxClearCommand record;
    std::memset(&record, 0, sizeof(record));
    record.flags = clearFlags;
    if (color != nullptr)
        std::memcpy(record.color, color, sizeof(record.color));
    record.depth = depth;
    record.stencil = stencil;
    WriteCommandId(10003);
    if (uint8_t* field = Reserve(sizeof(record)))
        std::memcpy(field, &record, sizeof(record));
    Commit();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    if (invert == GetInvertProjectionMatrix())
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    Forward<10006, kGfxSlotRouteQUEUE>(&GfxDevice::SetInvertProjectionMatrix, invert);
}

int32_t GfxDeviceClient::GetMaxGraphicsJobs()
{
    return m_RealDevice != nullptr ? m_RealDevice->GetMaxGraphicsJobs() : 128;
}

// ---- State objects ----

template <class DeviceState>
const DeviceState* GfxDeviceClient::CreateState(
    GfxClientStateCache<DeviceState>& cache, uint32_t command, const decltype(DeviceState::sourceState)& description,
    const DeviceState* (GfxDevice::*create)(const decltype(DeviceState::sourceState)&))
{
    const auto [record, created] = cache.FindOrInsert(description);
    if (!created)
        return record;
    if (m_Serializing)
    {
        WriteCommandId(command);
        if (uint8_t* field = Reserve(sizeof(record)))
        {
            ClientDeviceState<DeviceState>* address = record;
            std::memcpy(field, &address, sizeof(address));
        }
        Commit();
    }
    else
        record->realState = (m_RealDevice->*create)(description);
    return record;
}

const DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    return CreateState(m_StateCaches.blend, 10008, state, &GfxDevice::CreateBlendState);
}

const DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    return CreateState(m_StateCaches.raster, 10011, state, &GfxDevice::CreateRasterState);
}

const DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    return CreateState(m_StateCaches.depth, 10009, state, &GfxDevice::CreateDepthState);
}

const DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return CreateState(m_StateCaches.stencil, 10010, state, &GfxDevice::CreateStencilState);
}

void GfxDeviceClient::SetStencilRefWithoutState(int32_t stencilRef)
{
    GfxDevice::SetStencilRefWithoutState(stencilRef);
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_Mirrors.sRGBWrite = enable;
    Forward<10016, kGfxSlotRouteQUEUE>(&GfxDevice::SetSRGBWrite, enable);
}

bool GfxDeviceClient::GetSRGBWrite()
{
    return m_Mirrors.sRGBWrite;
}

void GfxDeviceClient::SetInvertCulling(bool invert)
{
    SetUserBackfaceMode(invert);
    Forward<10004, kGfxSlotRouteQUEUE>(&GfxDevice::SetInvertCulling, invert);
}

void GfxDeviceClient::SetForceCullMode(int32_t cullMode)
{
    MarkRenderStateChanged();
    Forward<10005, kGfxSlotRouteQUEUE>(&GfxDevice::SetForceCullMode, cullMode);
}

void GfxDeviceClient::SetWireframe(bool wireframe)
{
    m_Mirrors.wireframe = wireframe;
    Forward<10117, kGfxSlotRouteQUEUE>(&GfxDevice::SetWireframe, wireframe);
}

bool GfxDeviceClient::GetWireframe()
{
    return m_Mirrors.wireframe;
}

// ---- Matrices: the client keeps its own, so the getters never wait ----

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    Forward<10017, kGfxSlotRouteQUEUE>(&GfxDevice::SetWorldMatrix, matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    Forward<10018, kGfxSlotRouteQUEUE>(&GfxDevice::SetViewMatrix, matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    Forward<10019, kGfxSlotRouteQUEUE>(&GfxDevice::SetProjectionMatrix, matrix);
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    Forward<10020, kGfxSlotRouteQUEUE>(&GfxDevice::UpdateViewProjectionMatrix);
}

void GfxDeviceClient::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool openGLConventions, bool invertY)
{
    // A pure function of its arguments on every back end: answered at once.
    if (m_RealDevice != nullptr)
        m_RealDevice->CalculateDeviceProjectionMatrix(matrix, openGLConventions, invertY);
    else
        GfxDevice::CalculateDeviceProjectionMatrix(matrix, openGLConventions, invertY);
}

// ---- Viewport, scissor, textures, programs ----

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Mirrors.viewport = rect;
    Forward<10027, kGfxSlotRouteQUEUE>(&GfxDevice::SetViewport, rect);
}

RectInt GfxDeviceClient::GetViewport()
{
    return m_Mirrors.viewport;
}

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_Mirrors.scissorRect = rect;
    m_Mirrors.scissorEnabled = 1;
    Forward<10030, kGfxSlotRouteQUEUE>(&GfxDevice::SetScissorRect, m_Mirrors.scissorRect);
}

void GfxDeviceClient::DisableScissor()
{
    m_Mirrors.scissorEnabled = 0;
    Forward<10031, kGfxSlotRouteQUEUE>(&GfxDevice::DisableScissor);
}

bool GfxDeviceClient::IsScissorEnabled()
{
    return m_Mirrors.scissorEnabled == 1;
}

RectInt GfxDeviceClient::GetScissorRect()
{
    return m_Mirrors.scissorRect;
}

void GfxDeviceClient::SetTextures(int32_t shaderStage, int32_t count, const GfxTextureParam* textures)
{
    if (!m_Serializing)
    {
        m_RealDevice->SetTextures(shaderStage, count, textures);
        return;
    }
    const uint32_t elements = ArrayCount(count, textures, sizeof(GfxTextureParam));
    WriteCommandId(10032);
    if (uint8_t* field = Reserve(8))
    {
        const int32_t header[2] = {shaderStage, int32_t(elements)};
        std::memcpy(field, header, sizeof(header));
    }
    WriteArray(textures, elements * uint32_t(sizeof(GfxTextureParam)));
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(int32_t programType, const void* programData,
                                             GpuProgramParameters* outParameters)
{
    if (!m_Serializing || m_Worker == nullptr || !m_Worker->HasThread())
        return m_RealDevice->CreateGpuProgram(programType, programData, outParameters);
    // Programs are made only on the thread that holds the context. The owner writes the request command;
    // any other thread (a job recording for this device) only queues and wakes the worker.
    GpuProgram* result = nullptr;
    ProgramCreationRequest request;
    request.programType = programType;
    request.programData = programData;
    request.parameters = outParameters;
    request.result = &result;
    m_Worker->EnqueueProgramCreation(request);
    if (GetCurrentGfxThreadId() == m_OwnerThread)
    {
        WriteCommandId(10195);
        Commit();
    }
    m_Worker->KickProgramRequests();
    WaitForGfxSemaphore(request.done);
    return result;
}

bool GfxDeviceClient::IsShaderActive(int32_t shaderStage)
{
    return shaderStage >= 0 && shaderStage < 6 && m_Mirrors.shaderActive[shaderStage];
}

void GfxDeviceClient::UpdateConstantBuffer(int32_t bufferId, uint32_t size, const void* data)
{
    if (!m_Serializing)
    {
        m_RealDevice->UpdateConstantBuffer(bufferId, size, data);
        return;
    }
    GfxUpdateConstantBufferCommand record{bufferId, size, data != nullptr ? size : 0u};
    WriteCommandId(10039);
    if (uint8_t* field = Reserve(sizeof(record)))
        std::memcpy(field, &record, sizeof(record));
    if (record.dataLength != 0)
        WriteBulk(data, record.dataLength, false);
    else
        Commit();
}

// ---- Buffers: a client record at once, the real buffer attached in stream order ----

GfxBuffer* GfxDeviceClient::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags)
{
    ClientGfxBuffer* record = TOLVO_NEW(ClientGfxBuffer, kMemGfxThread)();
    record->desc = desc;
    LinkBuffer(record);
    if (!m_Serializing)
    {
        record->realBuffer = m_RealDevice->CreateBuffer(desc, initialData, flags);
        return record;
    }
    GfxCreateBufferCommand command;
    std::memset(&command, 0, sizeof(command));
    command.buffer = record;
    command.hasData = initialData != nullptr ? 1u : 0u;
    command.flags = flags;
    WriteCommandId(10119);
    if (uint8_t* field = Reserve(sizeof(command)))
        std::memcpy(field, &command, sizeof(command));
    if (initialData != nullptr)
        WriteBulk(initialData, desc.size, (flags & 1) != 0);
    else
        Commit();
    return record;
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags)
{
    if (!m_Serializing)
    {
        m_RealDevice->UpdateBuffer(ResolveGfxClientRecord(buffer), data, flags);
        return;
    }
    if (buffer == nullptr)
        return;
    GfxUpdateBufferCommand command;
    std::memset(&command, 0, sizeof(command));
    command.buffer = static_cast<ClientGfxBuffer*>(buffer);
    command.flags = flags;
    command.hasData = data != nullptr ? 1u : 0u;
    WriteCommandId(10121);
    if (uint8_t* field = Reserve(sizeof(command)))
        std::memcpy(field, &command, sizeof(command));
    if (data != nullptr)
        WriteBulk(data, buffer->desc.size, (flags & 1) != 0);
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    if (!m_Serializing)
        return m_RealDevice->BeginBufferWrite(ResolveGfxClientRecord(buffer), offset, size);
    if (buffer == nullptr)
        return nullptr;
    ClientGfxBuffer& record = *static_cast<ClientGfxBuffer*>(buffer);
    FreeWithLabel(record.staging, kMemGfxThread);
    record.staging = static_cast<uint8_t*>(
        MallocWithLabel(size != 0 ? size : 1, 16, kMemGfxThread, kAllocateOptionNone, __FILE__, __LINE__));
    record.stagingOffset = offset;
    record.stagingSize = size;
    return record.staging;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten)
{
    if (!m_Serializing)
    {
        m_RealDevice->EndBufferWrite(ResolveGfxClientRecord(buffer), bytesWritten);
        return;
    }
    if (buffer == nullptr)
        return;
    ClientGfxBuffer& record = *static_cast<ClientGfxBuffer*>(buffer);
    const uint32_t bytes = std::min(bytesWritten, record.stagingSize);
    if (bytes != 0 && record.staging != nullptr)
    {
        GfxEndBufferWriteCommand command;
        std::memset(&command, 0, sizeof(command));
        command.buffer = &record;
        command.offset = record.stagingOffset;
        command.size = bytes;
        WriteCommandId(10122);
        if (uint8_t* field = Reserve(sizeof(command)))
            std::memcpy(field, &command, sizeof(command));
        WriteBulk(record.staging, bytes, false);
    }
    FreeWithLabel(record.staging, kMemGfxThread);
    record.staging = nullptr;
    record.stagingSize = 0;
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    ClientGfxBuffer* record = static_cast<ClientGfxBuffer*>(buffer);
    UnlinkBuffer(record);
    FreeWithLabel(record->staging, kMemGfxThread);
    record->staging = nullptr;
    if (!m_Serializing)
    {
        if (record->realBuffer != nullptr)
            m_RealDevice->DeleteBuffer(record->realBuffer);
        TOLVO_DELETE(record, kMemGfxThread);
        return;
    }
    // The worker frees the record once the real buffer is gone: commands before this one may still name it.
    WriteCommandId(10120);
    if (uint8_t* field = Reserve(sizeof(record)))
        std::memcpy(field, &record, sizeof(record));
    Commit();
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsInfo* channels)
{
    return channels != nullptr ? m_VertexDeclarations->GetDeclaration(*channels) : nullptr;
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, int32_t indexFormat, const GfxVertexStream* streams,
                                  int32_t streamCount, const GfxDrawRange* ranges, int32_t rangeCount,
                                  VertexDeclaration* declaration)
{
    const uint32_t streamElements = streamCount > 0 && streams != nullptr ? uint32_t(streamCount) : 0u;
    const uint32_t rangeElements = ArrayCount(rangeCount, ranges, sizeof(GfxDrawRange));
    static_assert(IsGfxThreadedOnlyCommand(10124), "draws run at once without a worker thread");
    if (!m_Serializing || !m_Worker->HasThread())
    {
        GfxVertexStream resolved[16];
        dynamic_array<GfxVertexStream> many(kMemTempAlloc);
        GfxVertexStream* real = resolved;
        if (streamElements > 16)
        {
            many.resize_uninitialized(streamElements);
            real = many.data();
        }
        for (uint32_t i = 0; i < streamElements; ++i)
        {
            real[i] = streams[i];
            real[i].buffer = ResolveGfxClientRecord(streams[i].buffer);
        }
        m_RealDevice->DrawBuffers(ResolveGfxClientRecord(indexBuffer), indexFormat, streamElements ? real : nullptr,
                                  int32_t(streamElements), ranges, int32_t(rangeElements), declaration);
        return;
    }
    GfxDrawBuffersCommand command;
    std::memset(&command, 0, sizeof(command));
    command.indexBuffer = indexBuffer;
    command.indexFormat = indexFormat;
    command.streamCount = int32_t(streamElements);
    command.rangeCount = int32_t(rangeElements);
    command.declaration = declaration;
    WriteCommandId(10124);
    if (uint8_t* field = Reserve(sizeof(command)))
        std::memcpy(field, &command, sizeof(command));
    for (uint32_t i = 0; i < streamElements; ++i)
        if (uint8_t* field = Reserve(sizeof(GfxVertexStream)))
            std::memcpy(field, &streams[i], sizeof(GfxVertexStream));
    WriteArray(ranges, rangeElements * uint32_t(sizeof(GfxDrawRange)));
    Commit();
}

// ---- Render targets: mirrored so the getters never wait ----

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int32_t index)
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_Mirrors.activeColor[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderDepthSurface()
{
    return m_Mirrors.activeDepth;
}

int32_t GfxDeviceClient::GetActiveRenderTargetCount()
{
    return m_Mirrors.activeTargetCount;
}

uint32_t GfxDeviceClient::GetRenderSurfaceStructSize(bool color)
{
    return m_RealDevice != nullptr ? m_RealDevice->GetRenderSurfaceStructSize(color)
                                   : uint32_t(sizeof(RenderSurfaceBase));
}

bool GfxDeviceClient::IsRenderTargetSizeSupported(int32_t width, int32_t height)
{
    return m_RealDevice != nullptr ? m_RealDevice->IsRenderTargetSizeSupported(width, height)
                                   : GfxDevice::IsRenderTargetSizeSupported(width, height);
}

void GfxDeviceClient::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    const int32_t count = std::clamp(setup.colorCount, 0, int32_t(kMaxSupportedRenderTargets));
    for (int32_t i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_Mirrors.activeColor[i] = i < count ? setup.color[i] : nullptr;
    m_Mirrors.activeDepth = setup.depth;
    m_Mirrors.activeTargetCount = count;
    Forward<10072, kGfxSlotRouteCOMMIT>(&GfxDevice::SetRenderTargetsImpl, setup);
}

void GfxDeviceClient::ReservedTextureOperation()
{
}

// ---- Frames ----

void GfxDeviceClient::BeginFrame()
{
    WaitForPresent();
    SetInsideFrame(true);
    Forward<10092, kGfxSlotRouteQUEUE>(&GfxDevice::BeginFrame);
}

void GfxDeviceClient::EndFrame()
{
    SetInsideFrame(false);
    Forward<10093, kGfxSlotRouteQUEUE>(&GfxDevice::EndFrame);
}

void GfxDeviceClient::PresentFrame()
{
    PresentFrameWithArgument(-1);
}

void GfxDeviceClient::PresentFrameWithArgument(int32_t argument)
{
    if (!m_Serializing)
    {
        if (argument == -1)
            m_RealDevice->PresentFrame();
        else
            m_RealDevice->PresentFrameWithArgument(argument);
        return;
    }
    GfxPresentCommand command{1u, argument, ++m_Mirrors.presentCounter};
    WriteCommandId(10094);
    if (uint8_t* field = Reserve(sizeof(command)))
        std::memcpy(field, &command, sizeof(command));
    m_Mirrors.presentPending = true;
    Commit();
}

bool GfxDeviceClient::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

void GfxDeviceClient::AcquireContextOwnership()
{
    if (++m_Mirrors.contextOwnership != 1 || !m_Threaded || m_Worker == nullptr || !m_Worker->HasThread())
        return;
    WriteCommandId(10143);
    Commit();
    WaitForCallDone();
    // The worker has let the context go and waits on its stream: this thread drives the real device now.
    m_Serializing = false;
    SetUnderlyingGfxDeviceThread(GetCurrentGfxThreadId());
    m_RealDevice->AcquireContextOwnership();
}

void GfxDeviceClient::ReleaseContextOwnership()
{
    if (m_Mirrors.contextOwnership <= 0 || --m_Mirrors.contextOwnership != 0 || !m_Threaded || m_Worker == nullptr ||
        !m_Worker->HasThread())
        return;
    m_RealDevice->ReleaseContextOwnership();
    m_Serializing = true;
    WriteCommandId(10142);
    Commit();
    WaitForCallDone();
}

void GfxDeviceClient::BeforeDrawCall()
{
    if (!m_Serializing)
        m_RealDevice->BeforeDrawCall();
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    Forward<10116, kGfxSlotRouteQUEUE>(&GfxDevice::SetGlobalDepthBias, bias, slopeBias);
}

int32_t GfxDeviceClient::GetDefaultRenderTextureFormat()
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultRenderTextureFormat() : 0;
}

int32_t GfxDeviceClient::GetDefaultHDRRenderTextureFormat()
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultHDRRenderTextureFormat() : 2;
}

bool GfxDeviceClient::HandlesFrameEndItself()
{
    return m_Mode != kGfxThreadingModeClientWorkerJobs && m_Mode != kGfxThreadingModeDirectNativeJobs;
}

bool GfxDeviceClient::HasRandomWriteTargets()
{
    return m_Mirrors.randomWriteTargets;
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    m_Mirrors.randomWriteTargets = true;
    Forward<10166, kGfxSlotRouteQUEUE>(&GfxDevice::SetRandomWriteTargetTexture, index, texture);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int32_t index, GfxBuffer* buffer)
{
    m_Mirrors.randomWriteTargets = true;
    Forward<10167, kGfxSlotRouteQUEUE>(&GfxDevice::SetRandomWriteTargetBuffer, index, buffer);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_Mirrors.randomWriteTargets = false;
    Forward<10168, kGfxSlotRouteQUEUE>(&GfxDevice::ClearRandomWriteTargets);
}

// Native handles come from the real device while this thread holds the context, so the worker is not
// using the device meanwhile.
void* GfxDeviceClient::GetNativeGfxDevice()
{
    if (m_RealDevice == nullptr)
        return nullptr;
    AcquireContextOwnership();
    void* native = m_RealDevice->GetNativeGfxDevice();
    ReleaseContextOwnership();
    return native;
}

void* GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    if (m_RealDevice == nullptr)
        return nullptr;
    AcquireContextOwnership();
    void* native = m_RealDevice->GetNativeTexturePointer(texture);
    ReleaseContextOwnership();
    return native;
}

void* GfxDeviceClient::GetNativeBufferPointer(GfxBuffer* buffer)
{
    if (m_RealDevice == nullptr || buffer == nullptr)
        return nullptr;
    AcquireContextOwnership();
    void* native = m_RealDevice->GetNativeBufferPointer(ResolveGfxClientRecord(buffer));
    ReleaseContextOwnership();
    return native;
}

void* GfxDeviceClient::GetNativeRenderSurfacePointer(RenderSurfaceHandle surface)
{
    // Surfaces pass through as the real device's own records.
    return surface != nullptr && m_RealDevice != nullptr ? m_RealDevice->GetNativeRenderSurfacePointer(surface)
                                                         : nullptr;
}

void GfxDeviceClient::CopyContextDataFrom(GfxDevice& other)
{
    if (&other == this)
        return;
    GfxDevice::CopyContextDataFrom(other);
    // Render targets are not part of the copied context: this client starts from none.
    for (RenderSurfaceHandle& color : m_Mirrors.activeColor)
        color = nullptr;
    m_Mirrors.activeDepth = nullptr;
    m_Mirrors.activeTargetCount = 0;
    m_Mirrors.sRGBWrite = other.GetSRGBWrite();
}

DynamicVertexBuffer* GfxDeviceClient::CreateDynamicBuffers()
{
    if (!m_Threaded && m_RealDevice != nullptr)
        return m_RealDevice->CreateDynamicBuffers();
    return new GenericDynamicVertexBuffer();
}

// ---- Creation ----

GfxDevice* CreateGfxDeviceClientForMode(int renderer, uint32_t flags, GfxThreadingMode mode, uint32_t streamSize)
{
    const bool threaded = mode == kGfxThreadingModeThreaded || mode == kGfxThreadingModeClientWorkerJobs;
    ConsolePrintf(kCreatingDeviceClientFormat, threaded ? 1 : 0);
    // Devices are deleted with delete (DestroyGfxDevice), so the client is made with new like the back ends.
    GfxDeviceClient* client = new GfxDeviceClient(kMemGfxDevice, flags, streamSize, mode);
    GfxDevice* real = CreateUnderlyingGfxDevice(renderer);
    if (real == nullptr)
    {
        delete client;
        return nullptr;
    }
    client->BindRealDevice(real);
    SetUnderlyingGfxDevice(real);
    if (threaded && !client->GetWorker()->StartThread())
    {
        delete client;
        return nullptr;
    }
    // The real device learns it exists twice: on the worker (with the context), then here on the creating
    // thread while it holds the context for a moment.
    client->AcquireContextOwnership();
    if (ThreadableGfxDevice* threadable = dynamic_cast<ThreadableGfxDevice*>(real))
        threadable->OnDeviceCreated(false);
    client->ReleaseContextOwnership();
    return client;
}
