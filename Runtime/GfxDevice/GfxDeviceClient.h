// `GfxDeviceClient`: the device rendering code talks to in threading modes 1 to 3. In modes 2 and 3 every
// operation becomes a command in the client's stream, executed in order by the `GfxDeviceWorker` on the real
// device; getters answer from the client's mirrors, and creating state objects and buffers hands out client
// records at once (the worker attaches the real objects in stream order). In mode 1 the client calls the real
// device on the calling thread.
//
// The overrides are expanded from the slot list: a slot the client answers itself keeps the base behaviour
// (run on the client's own state) unless it is named below; every slot with a command id writes it by the
// argument rules of GfxCommandArguments.h, and waits for the worker when the operation returns a value or
// names memory the caller owns. The slots marked TOLVO_GFX_CLIENT_OWN_<Name> have hand-written bodies.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxCommandArguments.h"
#include "Runtime/GfxDevice/GfxDeviceClientStates.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/ThreadableGfxDevice.h"
#include "Runtime/Threads/ThreadedRingBuffer.h"

// Slots with a hand-written client body.
#define TOLVO_GFX_CLIENT_PROBE(x) x, 1,
#define TOLVO_GFX_CLIENT_OWN_InvalidateState TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_BeforePluginRender TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_AfterPluginRender TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetDeviceContextKind TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetMaxQueuedFrames TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_Clear TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetInvertProjectionMatrix TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetMaxGraphicsJobs TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_CreateBlendState TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_CreateRasterState TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_CreateDepthState TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_CreateStencilState TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetStencilRefWithoutState TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetSRGBWrite TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetSRGBWrite TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetInvertCulling TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetForceCullMode TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetWireframe TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetWireframe TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetWorldMatrix TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetViewMatrix TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetProjectionMatrix TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_UpdateViewProjectionMatrix TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_CalculateDeviceProjectionMatrix TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetViewport TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetViewport TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetScissorRect TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_DisableScissor TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_IsScissorEnabled TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetScissorRect TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetTextures TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_CreateGpuProgram TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_IsShaderActive TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_UpdateConstantBuffer TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_CreateBuffer TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_UpdateBuffer TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_BeginBufferWrite TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_EndBufferWrite TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_DeleteBuffer TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetVertexDeclaration TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_DrawBuffers TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetActiveRenderColorSurface TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetActiveRenderDepthSurface TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetActiveRenderTargetCount TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetRenderSurfaceStructSize TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_IsRenderTargetSizeSupported TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_ReservedTextureOperation TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_BeginFrame TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_EndFrame TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_PresentFrame TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_PresentFrameWithArgument TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_IsValidState TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_AcquireContextOwnership TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_ReleaseContextOwnership TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_BeforeDrawCall TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetGlobalDepthBias TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetDefaultRenderTextureFormat TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetDefaultHDRRenderTextureFormat TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_HandlesFrameEndItself TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_HasRandomWriteTargets TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_CreateDynamicBuffers TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetRenderTargetsImpl TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_CopyContextDataFrom TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetNativeGfxDevice TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetNativeTexturePointer TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetNativeBufferPointer TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_GetNativeRenderSurfacePointer TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetRandomWriteTargetTexture TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_SetRandomWriteTargetBuffer TOLVO_GFX_CLIENT_PROBE(~)
#define TOLVO_GFX_CLIENT_OWN_ClearRandomWriteTargets TOLVO_GFX_CLIENT_PROBE(~)

#define TOLVO_GFX_CLIENT_SECOND(a, b, ...) b
#define TOLVO_GFX_CLIENT_CHECK(...) TOLVO_GFX_CLIENT_SECOND(__VA_ARGS__, 0, )
#define TOLVO_GFX_CLIENT_IS_OWN(Name) TOLVO_GFX_CLIENT_CHECK(TOLVO_GFX_CLIENT_OWN_##Name)
#define TOLVO_GFX_CLIENT_CAT(a, b) TOLVO_GFX_CLIENT_CAT_I(a, b)
#define TOLVO_GFX_CLIENT_CAT_I(a, b) a##b

// Commands written only when a worker thread runs them; without one (mode 1, also while recording) the client
// calls the real device at once. (While this thread holds the context they run at once too.)
constexpr bool IsGfxThreadedOnlyCommand(uint32_t command)
{
    return (command >= 10043 && command <= 10060) || command == 10124 || command == 10125 || command == 10128 ||
           command == 10184;
}

// Commands whose effect a replayed recording could not repeat (programs and resources destroyed, texture data
// replaced, names): a recording that contains one is thrown away.
constexpr bool IsGfxUncacheableCommand(uint32_t command)
{
    return command == 10184 || command == 10038 || (command >= 10080 && command <= 10085) ||
           (command >= 10087 && command <= 10091) || command == 10158 || command == 10169 ||
           (command >= 10196 && command <= 10200);
}

struct GfxClientMirrors
{
    RectInt viewport = {0, 0, 0, 0};
    RectInt scissorRect = {0, 0, 0, 0};
    int32_t scissorEnabled = -1; // 1 on; 0 or -1 off
    RenderSurfaceHandle activeColor[kMaxSupportedRenderTargets] = {};
    RenderSurfaceHandle activeDepth = nullptr;
    int32_t activeTargetCount = 1;
    bool randomWriteTargets = false;
    int32_t contextOwnership = 0;
    uint32_t cpuFence = 0;
    bool presentPending = false;
    int32_t presentCounter = 0;
    bool wireframe = false;
    bool sRGBWrite = false;
    bool shaderActive[6] = {};
};

class GfxDeviceClient : public GfxDevice
{
public:
    // flags bit 0: a job client (no worker of its own). streamSize: the main stream's bytes (8 MiB for the
    // main client).
    GfxDeviceClient(MemoryLabel label, uint32_t flags, uint32_t streamSize, GfxThreadingMode mode);
    ~GfxDeviceClient() override;

    void BindRealDevice(GfxDevice* device);
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serializing; }
    ThreadedRingBuffer* GetCurrentStream() const { return m_CurrentStream; }
    const GfxClientMirrors& GetMirrors() const { return m_Mirrors; }
    const GfxClientStateCaches& GetStateCaches() const { return m_StateCaches; }

    // Recording: commands go to the growable recording stream instead of the main stream (or the real
    // device), whatever the mode, until EndRecording hands the recorded commands out, ended by the
    // end-of-recording command. Only one level is used: a second BeginRecording answers false. A recording
    // that holds a command it could not repeat is thrown away: EndRecording answers false and hands out nothing.
    bool BeginRecording();
    bool EndRecording(dynamic_array<uint8_t>& out);
    bool IsRecording() const { return m_RecordingDepth != 0; }

    // CPU fences: a value the worker passes once it has executed everything written before it.
    uint32_t InsertCPUFence();
    void WaitOnCPUFence(uint32_t fence);

    // Stream helpers of every serialized operation.
    void WriteCommandId(uint32_t command);
    uint8_t* Reserve(uint32_t size);
    void Commit();
    void WaitForCallDone();
    void WaitForPresent();

#define TOLVO_GFX_CLIENT_DECLARE_OWN(slot, command, route, base, value, Result, Name, Parameters, Arguments)    \
    Result Name Parameters override;
#define TOLVO_GFX_CLIENT_DECLARE_CLIENT(slot, command, route, base, value, Result, Name, Parameters, Arguments)
#define TOLVO_GFX_CLIENT_DECLARE_FORWARD(slot, command, route, base, value, Result, Name, Parameters, Arguments)  \
    Result Name Parameters override                                                                              \
    {                                                                                                            \
        return Forward<command, kGfxSlotRoute##route>(                                                           \
            static_cast<Result(GfxDevice::*) Parameters>(&GfxDevice::Name) TOLVO_GFX_CLIENT_ARGS Arguments);     \
    }
#define TOLVO_GFX_CLIENT_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#define TOLVO_GFX_CLIENT_DECLARE_QUEUE TOLVO_GFX_CLIENT_DECLARE_FORWARD
#define TOLVO_GFX_CLIENT_DECLARE_COMMIT TOLVO_GFX_CLIENT_DECLARE_FORWARD
#define TOLVO_GFX_CLIENT_DECLARE_SYNC TOLVO_GFX_CLIENT_DECLARE_FORWARD
#define TOLVO_GFX_CLIENT_DECLARE_0(slot, command, route, ...)                                                    \
    TOLVO_GFX_CLIENT_DECLARE_##route(slot, command, route, __VA_ARGS__)
#define TOLVO_GFX_CLIENT_DECLARE_1 TOLVO_GFX_CLIENT_DECLARE_OWN
#define TOLVO_GFX_CLIENT_DECLARE_SLOT(slot, command, route, base, value, Result, Name, Parameters, Arguments)    \
    TOLVO_GFX_CLIENT_CAT(TOLVO_GFX_CLIENT_DECLARE_, TOLVO_GFX_CLIENT_IS_OWN(Name))                                \
    (slot, command, route, base, value, Result, Name, Parameters, Arguments)
    TOLVO_GFX_DEVICE_SLOT_LIST(TOLVO_GFX_CLIENT_DECLARE_SLOT)
#undef TOLVO_GFX_CLIENT_DECLARE_SLOT

private:
    // The generic route of a slot: the real device at once while not serializing, else the command.
    template <uint32_t Command, GfxSlotRoute Route, class R, class... P>
    R Forward(R (GfxDevice::*method)(P...), std::type_identity_t<P>... arguments);
    template <class DeviceState>
    const DeviceState* CreateState(GfxClientStateCache<DeviceState>& cache, uint32_t command,
                                   const decltype(DeviceState::sourceState)& description,
                                   const DeviceState* (GfxDevice::*create)(const decltype(DeviceState::sourceState)&));
    void WriteBulk(const void* data, uint32_t length, bool pointerOnly);
    // Counted arrays: the element count the stream can carry, and the elements (inline, or in chunks).
    static uint32_t ArrayCount(int32_t count, const void* elements, uint32_t elementSize);
    void WriteArray(const void* elements, uint32_t bytes);
    static void WriterBlocked(bool blocked, void* userData);

    GfxDeviceWorker* m_Worker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded = false;
    bool m_Serializing = false;
    bool m_JobClient = false;
    int32_t m_RecordingDepth = 0;
    bool m_RecordingUncacheable = false;
    GfxThreadingMode m_Mode;
    uint64_t m_OwnerThread = 0;
    ThreadedRingBuffer* m_CurrentStream = nullptr;
    ThreadedRingBuffer* m_MainStream = nullptr;
    ThreadedRingBuffer* m_RecordingStream = nullptr;
    GfxClientStateCaches m_StateCaches;
    GfxClientMirrors m_Mirrors;
    RenderSurfaceBase m_BackBufferColorRecord{};
    RenderSurfaceBase m_BackBufferDepthRecord{};
    VertexDeclarationCache* m_VertexDeclarations = nullptr;
    DynamicVertexBuffer* m_DynamicBuffers = nullptr;
};

template <uint32_t Command, GfxSlotRoute Route, class R, class... P>
R GfxDeviceClient::Forward(R (GfxDevice::*method)(P...), std::type_identity_t<P>... arguments)
{
    if constexpr (IsGfxUncacheableCommand(Command))
        m_RecordingUncacheable = m_RecordingUncacheable || m_RecordingDepth != 0;
    bool write = m_Serializing;
    if constexpr (IsGfxThreadedOnlyCommand(Command))
        write = write && m_Worker->HasThread();
    if (!write)
        return (m_RealDevice->*method)(ResolveGfxClientRecord(arguments)...);
    using Signature = GfxSlotSignature<R (GfxDevice::*)(P...)>;
    // A result comes back through a reply slot; caller memory must outlive the command: both wait.
    constexpr bool kWait = Route == kGfxSlotRouteSYNC || !std::is_void_v<R> || Signature::kCallerMemory;
    WriteCommandId(Command);
    if constexpr (Signature::kArgumentSize + Signature::kReplySize != 0)
    {
        uint8_t* field = Reserve(Signature::kArgumentSize + Signature::kReplySize);
        if (field == nullptr)
        {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        ((GfxCommandArgument<P>::Write(field, arguments), field += GfxCommandArgument<P>::kSize), ...);
        if constexpr (!std::is_void_v<R>)
        {
            R result{};
            R* reply = &result;
            std::memcpy(field, &reply, sizeof(reply));
            Commit();
            WaitForCallDone();
            return result;
        }
    }
    if constexpr (std::is_void_v<R>)
    {
        if constexpr (kWait)
        {
            Commit();
            WaitForCallDone();
        }
        else if constexpr (Route == kGfxSlotRouteCOMMIT)
            Commit();
    }
    else
        return R{}; // a value-returning slot without arguments is answered above; unreachable
}

// "GfxDevice: creating device client; threaded=%i\n"
extern const char* const kCreatingDeviceClientFormat;

// The client of modes 1 to 3 around a new real device of the renderer; null when the real device or the worker
// thread cannot be made (nothing is left behind).
GfxDevice* CreateGfxDeviceClientForMode(int renderer, uint32_t flags, GfxThreadingMode mode,
                                        uint32_t streamSize = 0x800000);
