// `GfxDevice`: the abstract graphics device every renderer reaches the GPU through. Its virtual operations are
// expanded from the slot list (GfxDeviceSlots.h); the base keeps the state all back ends share (matrices and
// built-in values, statistics, surfaces, render passes, stereo) and gives every slot a back end may leave out a
// defined result.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/GfxDevice/GfxDeviceSlots.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/StereoState.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"

// When a drawn frame reaches the screen: at the start of the next frame, or right after drawing.
enum GfxPresentTiming : int32_t
{
    kPresentBeforeUpdate = 0,
    kPresentAfterDraw = 1
};

enum BuiltinMatrixIndex : int32_t
{
    kBuiltinMatrixProjection = 0,
    kBuiltinMatrixView = 1,
    kBuiltinMatrixInverseView = 2,
    kBuiltinMatrixViewProjection = 3,
    kBuiltinMatrixCount = 21
};

enum : int32_t
{
    kBuiltinVectorCount = 120,
    kBuiltinTextureCount = 23,
    kBuiltinVectorProjectionParams = 38, // x: +1, or -1 while the projection is inverted
    kBuiltinVectorStereoEnabled = 113    // x: 1 while a stereo rendering mode is set
};

struct BuiltinTextureValue
{
    TextureID texture;
    int32_t dimension;
    float texelSize[4];
};

// The values of the built-in shader parameters the device derives; the parameter names and the other values
// belong to the shader code that reads them.
struct BuiltinShaderParamValues
{
    bool valuesChanged;
    Vector4f vectors[kBuiltinVectorCount];
    Matrix4x4f matrices[kBuiltinMatrixCount];
    BuiltinTextureValue textures[kBuiltinTextureCount];

    void Init();
};

// The block SaveContextData and RestoreContextData copy as one piece; plain bytes, so a copy is exact.
struct GfxContextData
{
    BuiltinShaderParamValues builtins;
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix; // as the caller passed it
    Matrix4x4f worldViewMatrix;
    bool worldViewMatrixStale;
    bool clearedAtReset;
    int32_t cubemapFace;
    int32_t mipLevel;
    int32_t depthSlice;
    int32_t stereoRenderingMode;
    int32_t stereoTargetEye;
    int32_t activeStereoEye;
    bool invertProjectionMatrix;
    bool userBackfaceMode;
    int32_t forceCullMode;
    float globalDepthBias;
    float globalSlopeDepthBias;
    int32_t backEndWords[4];
    bool renderStateChanged; // the last byte of the block

    void Init();
};

struct GfxDeviceStats
{
    // Per-frame counters that renderers and back ends increment.
    struct Counters
    {
        int32_t drawCalls;
        int32_t batches;
        int32_t triangles;
        int32_t vertices;
        int32_t renderTextureChanges;
        int32_t shadowCasters;
        int32_t reserved[10];
    } counters;
    uint64_t setPassCalls;
    int32_t dynamicBatches;
    int32_t dynamicBatchedObjects;
    uint64_t dynamicBatchedPrimitives;
    uint64_t dynamicBatchedVertices;
    uint64_t dynamicBatchingMicroseconds;
    int32_t timing[5];
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t screenBytesPerPixel[3];
    uint64_t screenMemory;
    double frameTimerStart;
    float deviceTime;
    float renderThreadTime;
    bool collecting;

    GfxDeviceStats();
    // Negative bytes-per-pixel values keep the stored ones.
    void SetScreenParameters(int32_t width, int32_t height, int32_t colorBytes, int32_t depthBytes,
                             int32_t extraBytes);
    void ResetFrame();
    // Everything but the screen fields, the start time and the collecting byte.
    void CopyFrameFrom(const GfxDeviceStats& other);
};

// The usage of one attachment over a render pass, and the actions one subpass derives from it.
struct RenderPassSubPassActions
{
    int32_t colorLoad[kMaxSupportedRenderTargets];
    int32_t colorStore[kMaxSupportedRenderTargets];
    int32_t depthLoad;
    int32_t depthStore;
};

// Swallows the arguments of a base operation that ignores them.
template <class... Arguments>
inline void GfxIgnoreArguments(const Arguments&...)
{
}

class ImmediateModeRecorder;
class JobBatchDispatcher;
struct GfxGeometryJobState;
class ComputeShader;

class GfxDevice
{
public:
    explicit GfxDevice(MemoryLabel label = kMemGfxDevice);
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

#define TOLVO_GFX_DECLARE_PURE(value, Result, Name, Parameters, Arguments) virtual Result Name Parameters = 0;
#define TOLVO_GFX_DECLARE_EMPTY(value, Result, Name, Parameters, Arguments)                                      \
    virtual Result Name Parameters { GfxIgnoreArguments Arguments; }
#define TOLVO_GFX_DECLARE_RET(value, Result, Name, Parameters, Arguments)                                        \
    virtual Result Name Parameters                                                                               \
    {                                                                                                            \
        GfxIgnoreArguments Arguments;                                                                            \
        return value;                                                                                            \
    }
#define TOLVO_GFX_DECLARE_CUSTOM(value, Result, Name, Parameters, Arguments) virtual Result Name Parameters;
#define TOLVO_GFX_DECLARE_SLOT(slot, command, route, base, value, Result, Name, Parameters, Arguments)           \
    TOLVO_GFX_DECLARE_##base(value, Result, Name, Parameters, Arguments)
    TOLVO_GFX_DEVICE_SLOT_LIST(TOLVO_GFX_DECLARE_SLOT)

    // The frame driver's hooks, outside the slot list: when frames are presented, which eye a stereo overlay
    // pass draws for, and the recycling of passed GPU fences at the end of a frame.
    virtual GfxPresentTiming GetPresentTiming() const { return kPresentBeforeUpdate; }
    virtual void SetStereoActiveEye(int32_t eye) { GfxIgnoreArguments(eye); }
    virtual void RecycleFinishedGPUFences() {}

    bool IsInsideFrame() const { return m_InsideFrame; }
    void SetInsideFrame(bool inside) { m_InsideFrame = inside; }

    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }

    // Render targets and passes, validated here before the back end sees them.
    void SetRenderTargets(const RenderTargetSetup& setup);
    void BeginRenderPass(const RenderPassSetup& setup);
    void NextSubPass();
    void EndRenderPass();
    int32_t GetCurrentSubPass() const { return m_CurrentSubPass; }
    const RenderPassSetup& GetRenderPassSetup() const { return m_RenderPass; }
    const RenderPassSubPassActions& GetSubPassActions(int32_t subPass) const { return m_SubPassActions[subPass]; }

    RenderSurfaceBase* CloneRenderSurface(const RenderSurfaceBase& source);
    RenderSurfaceBase* CreateRenderSurfaceForTexture(TextureID texture, const RenderSurfaceBase& source);

    void SetStereoRenderingMode(int32_t mode);
    RectInt GetStereoViewport(int32_t eye) const { return m_Stereo.GetViewport(eye); }
    int32_t GetActiveStereoEye() const { return m_Context.activeStereoEye; }
    StereoState& GetStereoState() { return m_Stereo; }

    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxContextData& GetContextData() const { return m_Context; }
    bool IsRenderStateChanged() const { return m_Context.renderStateChanged; }
    void ClearRenderStateChanged() { m_Context.renderStateChanged = false; }
    uint32_t GetTransformChangedBits() const { return m_TransformChanged; }
    void ClearTransformChangedBits() { m_TransformChanged = 0; }
    int32_t GetStencilRefWithoutState() const { return m_StencilRefWithoutState; }
    int32_t GetMaxQueuedFrames() const { return m_MaxQueuedFrames; }
    bool GetInvertProjectionMatrix() const { return m_Context.invertProjectionMatrix; }
    bool GetUserBackfaceMode() const { return m_Context.userBackfaceMode; }
    int32_t GetForceCullMode() const { return m_Context.forceCullMode; }

    // The dynamic geometry buffers, created on first use (under one process-wide mutex: the main thread and
    // the graphics worker may both ask first).
    DynamicVertexBuffer& GetDynamicBuffers();
    friend DynamicVertexBuffer* GetGfxDeviceDynamicBuffers(GfxDevice& device);
    void DestroyDynamicBuffers();
    // The intrusive ring of live device buffers.
    void LinkBuffer(GfxBuffer* buffer);
    void UnlinkBuffer(GfxBuffer* buffer);
    int32_t CountLinkedBuffers() const;
    // Vertex data for channels a mesh lacks (kind 0: 16-byte colour block, kind 1: 28-byte normal and tangent).
    void CreateDefaultVertexBuffers();
    // The shared quad index buffer: 16-bit for up to 16384 quads, else 32-bit sized to the largest request
    // (null without 32-bit index support).
    GfxBuffer* GetQuadIndexBuffer(int32_t quadCount);
    // Back ends call this from their destructors.
    void ReleaseAuxiliaryBuffers();
    // The recorder behind the immediate-mode slots, created on first use.
    ImmediateModeRecorder& GetImmediateModeRecorder();

    // Geometry jobs: a handle for the next job's record (0 when every index is in use). Records name it in
    // ScheduleGeometryJobs or ScheduleDynamicGeometryJobs; EndGeometryJob finishes and frees it.
    uint32_t CreateGeometryJobHandle();
    // Appends a fence that WaitOnJobFences waits for and schedules the job through the dispatcher with it. The
    // fence stays at its address until that wait.
    JobFence* SchedulePendingJob(JobFunc* function, void* userData, const JobFence& dependsOn,
                                 JobBatchDispatcher& dispatcher);
    // Waits for the pending shared batch's jobs and gives its chunk back to the dynamic buffers.
    void EndPendingSharedBatch();
    bool IsDynamicBatchActive() const;
    // Draws through DrawBuffers with the index buffer's format (2 without an index buffer).
    void DrawBuffersFromIndexBuffer(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                                    const GfxDrawRange* ranges, int32_t rangeCount, VertexDeclaration* declaration);

    // Answers repeated layout requests from one of four small front caches (index 0..3) without reaching
    // the device's declaration cache; only the thread rendering with this device calls it.
    VertexDeclaration* GetCachedVertexDeclaration(const VertexChannelsInfo& key, int32_t cacheIndex);

protected:
    // Back ends call these where their overrides change base state.
    void MarkRenderStateChanged() { m_Context.renderStateChanged = true; }
    void SetUserBackfaceMode(bool invert)
    {
        m_Context.userBackfaceMode = invert;
        m_Context.renderStateChanged = true;
    }
    void SetBackBufferSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth)
    {
        m_BackBufferColor = color;
        m_BackBufferDepth = depth;
    }
    void ResetState();

private:
    RenderSurfaceHandle CreateRenderSurface(bool color, TextureID texture, int32_t width, int32_t height,
                                            int32_t samples, int32_t depth, int32_t dimension, int32_t format,
                                            uint32_t flags);
    void ClearForSubPass(const RenderSubPass& subPass, const RenderPassSubPassActions& actions);
    GfxGeometryJobState& GeometryJobs();
    void FinishAllGeometryJobs(bool deviceUsable);
    void ReleaseGeometryJobState();

    StereoState m_Stereo;
    MemoryLabel m_MemoryLabel;
    GfxContextData m_Context;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    int32_t m_StencilRefWithoutState = 0;
    uint32_t m_TransformChanged = 0;
    int32_t m_MaxQueuedFrames = 0;
    RenderSurfaceHandle m_BackBufferColor = nullptr;
    RenderSurfaceHandle m_BackBufferDepth = nullptr;
    int32_t m_CurrentSubPass = -1;
    RenderPassSetup m_RenderPass;
    std::vector<RenderPassSubPassActions> m_SubPassActions;
    std::atomic<DynamicVertexBuffer*> m_DynamicBuffers{nullptr};
    ImmediateModeRecorder* m_ImmediateRecorder = nullptr;
    GfxGeometryJobState* m_GeometryJobs = nullptr;
    ComputeShader* m_SkinningShader = nullptr; // found once, kept from then on
    GfxBuffer* m_DefaultVertexBuffers[2] = {nullptr, nullptr};
    GfxBuffer* m_QuadIndexBuffer16 = nullptr;
    GfxBuffer* m_QuadIndexBuffer32 = nullptr;
    int32_t m_QuadIndexBuffer32Quads = 0;
    GfxBuffer m_BufferListHead;
    GfxDeviceRenderer m_Renderer = kGfxRendererNone;
    bool m_InsideFrame = false;
    VertexDeclarationMRUCache m_VertexDeclarationCaches[kVertexDeclarationFrontCacheCount];
};

// The framebuffer-input property names the render-pass emulation binds input attachments under.
extern const char* const kFramebufferInputNames[kMaxRenderPassInputAttachments];

// Messages of the render-target and render-pass checks.
extern const char* const kSetRenderTargetsDepthAsColorMessage;
extern const char* const kSetRenderTargetsColorAsDepthMessage;
extern const char* const kSetRenderTargetsNullColorMessage;
extern const char* const kSetRenderTargetsColorCountMessage;
extern const char* const kBeginRenderPassNoAttachmentsMessage;
extern const char* const kBeginRenderPassNoSubpassesMessage;
extern const char* const kBeginRenderPassNullSurfaceMessage;
extern const char* const kBeginRenderPassResolutionFormat;
extern const char* const kBeginRenderPassSampleCountMessage;
extern const char* const kBeginRenderPassColorAsDepthMessage;
extern const char* const kBeginRenderPassDepthAsColorMessage;
extern const char* const kBeginRenderPassTooManyAttachmentsMessage;
extern const char* const kBeginRenderPassAttachmentIndexMessage;
extern const char* const kNextSubPassOutsideMessage;
extern const char* const kNextSubPassLastMessage;
extern const char* const kEndRenderPassOutsideMessage;
extern const char* const kResolveNoTargetMessage;
extern const char* const kResolveNotAntialiasedMessage;

// The index of an anti-aliasing sample count: 2 -> 1, 4 -> 2, 8 -> 3, any other -> 0.
int32_t GetAntiAliasingIndex(int32_t samples);
// Mirrors a rectangle vertically inside the surface height for back-buffer and flipped surfaces.
void FlipRectForSurface(const RenderSurfaceBase& surface, RectInt& rect);
void FlipRectInHeight(int32_t height, RectInt& rect);

// The name of a renderer for messages; "Unknown device type" above 23.
const char* GetGfxDeviceRendererName(int32_t renderer);

// The vertex limit render-node batching uses in place of its ordinary one in its large-batch mode.
uint32_t GetLargeBatchVertexLimit();

// Process-wide device pointers. The current device is held per thread: the main thread sees the device it
// created (or its threaded client), the graphics worker the real device.
bool HasGfxDevice();
// The calling thread's device; only for call sites that run after HasGfxDevice answered true.
GfxDevice& GetGfxDevice();
DynamicVertexBuffer* GetGfxDeviceDynamicBuffers(GfxDevice& device);

extern const char* const kAsyncReadbackUnsupportedMessage; // "This GfxDevice does not support asynchronous readback"
inline constexpr int32_t kQuadIndexBuffer16Quads = 16384;
GfxDevice* GetGfxDevicePtr();
GfxDevice* GetCurrentThreadGfxDevice();
// The calling thread's device, or the main device when the thread has none.
GfxDevice* GetGfxDeviceOrMain();
// Stores the main device and makes it the calling thread's device; null removes it.
void SetGfxDevice(GfxDevice* device);
void SetThreadGfxDevice(GfxDevice* device);
bool IsMainGfxDeviceCurrent();
GfxDevice* GetUnderlyingGfxDevice();
GfxDevice* GetUnderlyingGfxDeviceInternal();
void SetUnderlyingGfxDevice(GfxDevice* device);
void SetUnderlyingGfxDeviceThread(uint64_t threadId);
uint64_t GetUnderlyingGfxDeviceThread();
bool IsUnderlyingGfxDeviceThread();
uint64_t GetCurrentGfxThreadId();
void WaitOnGfxDeviceJobFences();
bool HasUnderlyingGPUFencePassed(uint64_t fence);
void ReleaseUnderlyingGPUFence(uint64_t fence);
void IssueXREventOnDevice(GfxDevice& device, int32_t kind, intptr_t data);
