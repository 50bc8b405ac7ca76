// The base behaviour of the device interface: shared state and its copies, statistics, render surfaces,
// render-target validation and the render-pass emulation.
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <smmintrin.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/VRDeviceInterface.h"
#include "Runtime/GfxDevice/ComputeSkinning.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"
#include "Runtime/Graphics/Mesh/DynamicVertexBuffer.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Loading/NativePluginRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

const char* const kFramebufferInputNames[kMaxRenderPassInputAttachments] = {
    "_TolvoFBInput0", "_TolvoFBInput1", "_TolvoFBInput2", "_TolvoFBInput3",
    "_TolvoFBInput4", "_TolvoFBInput5", "_TolvoFBInput6", "_TolvoFBInput7"};

const char* const kSetRenderTargetsDepthAsColorMessage =
    "SetRenderTargets: Cannot set a depth surface as a color render target";
const char* const kSetRenderTargetsColorAsDepthMessage =
    "SetRenderTargets: Cannot set a color surface as a depth render target";
const char* const kSetRenderTargetsNullColorMessage = "SetRenderTargets: Color surface == NULL";
const char* const kSetRenderTargetsColorCountMessage = "SetRenderTargets: Color surface count out of range";
const char* const kBeginRenderPassNoAttachmentsMessage = "BeginRenderPass: No attachments specified";
const char* const kBeginRenderPassNoSubpassesMessage = "BeginRenderPass: No subpasses specified";
const char* const kBeginRenderPassNullSurfaceMessage = "BeginRenderPass: Attachment surface == NULL";
const char* const kBeginRenderPassResolutionFormat =
    "BeginRenderPass: Attachment resolutions must match: (%dx%d) vs (%dx%d) in attachment %d";
const char* const kBeginRenderPassSampleCountMessage = "BeginRenderPass: Attachment AA sample counts must match";
const char* const kBeginRenderPassColorAsDepthMessage = "BeginRenderPass: Cannot use color surface as depth attachment";
const char* const kBeginRenderPassDepthAsColorMessage = "BeginRenderPass: Cannot use depth surface as color attachment";
const char* const kBeginRenderPassTooManyAttachmentsMessage =
    "BeginRenderPass: A subpass has more than 8 color or input attachments";
const char* const kBeginRenderPassAttachmentIndexMessage = "BeginRenderPass: Attachment index out of range";
const char* const kNextSubPassOutsideMessage = "NextSubPass: Not inside a renderpass";
const char* const kNextSubPassLastMessage = "NextSubPass: Already at the last subpass";
const char* const kEndRenderPassOutsideMessage = "EndRenderPass: Not inside a renderpass";
const char* const kResolveNoTargetMessage =
    "Error: Attempting to resolve render surface with no resolve target specified.";
const char* const kResolveNotAntialiasedMessage =
    "Error: Attempting to resolve a render surface that isn't antialiased.";

namespace
{
// Ids 1-10 are never handed out: the first texture id is 11.
std::atomic<uint32_t> s_TextureIdCounter{10};
std::atomic<uint32_t> s_BufferIdCounter{0};

const char* const kRendererNames[kGfxRendererCount] = {
    "", "", "Direct3D 11", "", "Null", "", "", "", "OpenGL ES 2", "", "", "OpenGL ES 3",
    "PS Vita", "PS4", "Xbox One", "", "Metal", "OpenGL Core", "Direct3D 12", "Nintendo 3DS", "",
    "Vulkan", "Nintendo Switch (NVN)", "Xbox One D3D12"};

bool IsScaledSurface(const RenderSurfaceBase& surface)
{
    if ((surface.flags & kSurfaceCreateFailed) != 0 || (surface.flags & kSurfaceCreateDynamicScale) == 0)
        return false;
    return surface.colorSurface != 0 || (surface.flags & kSurfaceCreateNoDynamicScaleDepth) == 0;
}

void RegisterScaled(RenderSurfaceBase* surface)
{
    if (IsScaledSurface(*surface) && GetGfxDeviceServices().registerScalableSurface != nullptr)
        GetGfxDeviceServices().registerScalableSurface(surface);
}

int32_t DeriveLoad(int32_t action, int32_t first, int32_t subPass)
{
    if (action == kGfxLoadActionClear)
        return first >= subPass ? kGfxLoadActionClear : kGfxLoadActionLoad;
    if (action == kGfxLoadActionDontCare && first < subPass)
        return kGfxLoadActionLoad;
    return action;
}

int32_t DeriveStore(int32_t action, int32_t first, int32_t subPass, bool readAsInput)
{
    if (action == kGfxStoreActionResolve || action == kGfxStoreActionStoreAndResolve)
        return kGfxStoreActionStore;
    if (action == kGfxStoreActionDontCare && (first < subPass || readAsInput))
        return kGfxStoreActionStore;
    return action;
}
} // namespace

const char* GetGfxDeviceRendererName(int32_t renderer)
{
    if (renderer < 0 || renderer >= kGfxRendererCount)
        return "Unknown device type";
    return kRendererNames[renderer];
}

void BuiltinShaderParamValues::Init()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    for (Matrix4x4f& matrix : matrices)
        matrix.SetIdentity();
    vectors[kBuiltinVectorProjectionParams].x = 1.0f;
}

void GfxContextData::Init()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    builtins.Init();
    worldMatrix.SetIdentity();
    projectionMatrix.SetIdentity();
    worldViewMatrix.SetIdentity();
    cubemapFace = -1;
    activeStereoEye = 3;
    forceCullMode = -1;
}

GfxDeviceStats::GfxDeviceStats()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    screenWidth = 64;
    screenHeight = 64;
    screenBytesPerPixel[0] = screenBytesPerPixel[1] = screenBytesPerPixel[2] = 4;
    screenMemory = 64 * 64 * 12;
}

void GfxDeviceStats::SetScreenParameters(int32_t width, int32_t height, int32_t colorBytes, int32_t depthBytes,
                                         int32_t extraBytes)
{
    screenWidth = width;
    screenHeight = height;
    const int32_t bytes[3] = {colorBytes, depthBytes, extraBytes};
    for (int i = 0; i < 3; ++i)
        if (bytes[i] >= 0)
            screenBytesPerPixel[i] = bytes[i];
    const uint64_t perPixel =
        uint64_t(screenBytesPerPixel[0]) + uint64_t(screenBytesPerPixel[1]) + uint64_t(screenBytesPerPixel[2]);
    screenMemory = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) * perPixel;
}

void GfxDeviceStats::ResetFrame()
{
    std::memset(&counters, 0, sizeof(counters));
    setPassCalls = 0;
    dynamicBatches = 0;
    dynamicBatchedObjects = 0;
    dynamicBatchedPrimitives = 0;
    dynamicBatchedVertices = 0;
    dynamicBatchingMicroseconds = 0;
    std::memset(timing, 0, sizeof(timing));
}

void GfxDeviceStats::CopyFrameFrom(const GfxDeviceStats& other)
{
    counters = other.counters;
    setPassCalls = other.setPassCalls;
    dynamicBatches = other.dynamicBatches;
    dynamicBatchedObjects = other.dynamicBatchedObjects;
    dynamicBatchedPrimitives = other.dynamicBatchedPrimitives;
    dynamicBatchedVertices = other.dynamicBatchedVertices;
    dynamicBatchingMicroseconds = other.dynamicBatchingMicroseconds;
    std::memcpy(timing, other.timing, sizeof(timing));
    deviceTime = other.deviceTime;
    renderThreadTime = other.renderThreadTime;
}

GfxDevice::GfxDevice(MemoryLabel label) : m_MemoryLabel(label)
{
    m_Context.Init();
    m_Context.renderStateChanged = false;
    m_BufferListHead.listNext = m_BufferListHead.listPrevious = &m_BufferListHead;
    ResetState();
    InstallComputeShaderDispatch();
}

VertexDeclaration* GfxDevice::GetCachedVertexDeclaration(const VertexChannelsInfo& key, int32_t cacheIndex)
{
    if (cacheIndex < 0 || cacheIndex >= kVertexDeclarationFrontCacheCount)
        return GetVertexDeclaration(&key);
    return m_VertexDeclarationCaches[cacheIndex].Lookup(*this, key);
}

GfxDevice::~GfxDevice()
{
    ReleaseGeometryJobState();
    DestroyDynamicBuffers();
    // Buffers still linked belong to their creators; only the ring is dissolved.
    while (m_BufferListHead.listNext != &m_BufferListHead)
        UnlinkBuffer(m_BufferListHead.listNext);
}

void GfxDevice::ResetState()
{
    m_Stats.ResetFrame();
    m_SavedStats.ResetFrame();
    m_Context.globalDepthBias = 0.0f;
    m_Context.globalSlopeDepthBias = 0.0f;
    m_Context.renderStateChanged = true;
    m_StencilRefWithoutState = 0;
    m_Context.cubemapFace = -1;
    m_Context.mipLevel = 0;
    m_Context.depthSlice = 0;
    m_Context.stereoRenderingMode = 0;
    m_Context.stereoTargetEye = 0;
    m_Context.activeStereoEye = 3;
    m_Context.invertProjectionMatrix = false;
    m_Context.userBackfaceMode = false;
    m_Context.forceCullMode = -1;
    m_Context.clearedAtReset = false;
    m_TransformChanged = 0;
    m_CurrentSubPass = -1;
    m_Stereo.Bind(nullptr, *this);
}

// ---- Lifetime, state and jobs ----

void GfxDevice::InvalidateState()
{
    if (m_ImmediateRecorder != nullptr)
        m_ImmediateRecorder->ResetCurrentVertex();
    m_Context.userBackfaceMode = false;
    m_Context.renderStateChanged = true;
    m_Context.forceCullMode = -1;
}

void GfxDevice::BeforePluginRender()
{
    InvalidateState();
}

void GfxDevice::AfterPluginRender()
{
    InvalidateState();
}

void GfxDevice::SetActiveTier(int32_t tier)
{
    GetGraphicsCaps().activeTier = tier;
}

void GfxDevice::SetMaxQueuedFrames(int32_t count)
{
    m_MaxQueuedFrames = count;
}

void GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_Context.invertProjectionMatrix)
        return;
    m_Context.invertProjectionMatrix = invert;
    m_Context.renderStateChanged = true;
    BuiltinShaderParamValues& builtins = m_Context.builtins;
    builtins.valuesChanged = true;
    builtins.vectors[kBuiltinVectorProjectionParams].x = invert ? -1.0f : 1.0f;
    Matrix4x4f& projection = builtins.matrices[kBuiltinMatrixProjection];
    projection.m_Data[5] = -projection.m_Data[5];
    projection.m_Data[13] = -projection.m_Data[13];
    m_TransformChanged |= 2;
    MultiplyMatrices4x4(projection, builtins.matrices[kBuiltinMatrixView],
                        builtins.matrices[kBuiltinMatrixViewProjection]);
}

int32_t GfxDevice::GetGraphicsJobWorkerCount()
{
    const int32_t mode = GetGfxThreadingMode();
    if (mode == 3 || mode == 4)
        return std::max(GetJobWorkerCount(), 1);
    return 1;
}

void GfxDevice::SetStencilRefWithoutState(int32_t stencilRef)
{
    m_StencilRefWithoutState = stencilRef;
}

// ---- Transforms ----

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    SetWorldMatrix(matrix);
    SetOddNegativeScale((transformType & 4) != 0);
}

void GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_Context.worldMatrix = matrix;
    m_Context.worldViewMatrixStale = true;
}

void GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    BuiltinShaderParamValues& builtins = m_Context.builtins;
    m_Context.worldViewMatrixStale = true;
    builtins.valuesChanged = true;
    builtins.matrices[kBuiltinMatrixView] = matrix;
    matrix.InvertAffine(builtins.matrices[kBuiltinMatrixInverseView]);
    m_Context.worldMatrix.SetIdentity();
    MultiplyMatrices4x4(builtins.matrices[kBuiltinMatrixProjection], builtins.matrices[kBuiltinMatrixView],
                        builtins.matrices[kBuiltinMatrixViewProjection]);
    m_TransformChanged |= 1;
}

void GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    BuiltinShaderParamValues& builtins = m_Context.builtins;
    builtins.valuesChanged = true;
    Matrix4x4f& projection = builtins.matrices[kBuiltinMatrixProjection];
    projection = matrix;
    GfxDevice* underlying = GetUnderlyingGfxDevice();
    (underlying != nullptr ? underlying : this)
        ->CalculateDeviceProjectionMatrix(projection, GetGraphicsCaps().usesOpenGLTextureCoords,
                                          m_Context.invertProjectionMatrix);
    m_Context.projectionMatrix = matrix;
    m_TransformChanged |= 2;
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    BuiltinShaderParamValues& builtins = m_Context.builtins;
    builtins.valuesChanged = true;
    MultiplyMatrices4x4(builtins.matrices[kBuiltinMatrixProjection], builtins.matrices[kBuiltinMatrixView],
                        builtins.matrices[kBuiltinMatrixViewProjection]);
}

const Matrix4x4f& GfxDevice::GetWorldViewMatrix()
{
    if (m_Context.worldViewMatrixStale)
    {
        MultiplyMatrices4x4(m_Context.builtins.matrices[kBuiltinMatrixView], m_Context.worldMatrix,
                            m_Context.worldViewMatrix);
        m_Context.worldViewMatrixStale = false;
    }
    return m_Context.worldViewMatrix;
}

const Matrix4x4f& GfxDevice::GetWorldMatrix()
{
    return m_Context.worldMatrix;
}

const Matrix4x4f& GfxDevice::GetViewMatrix()
{
    return m_Context.builtins.matrices[kBuiltinMatrixView];
}

const Matrix4x4f& GfxDevice::GetProjectionMatrix()
{
    return m_Context.projectionMatrix;
}

const Matrix4x4f* GfxDevice::GetBuiltinMatrixParams()
{
    return &m_Context.builtins.matrices[kBuiltinMatrixProjection];
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool openGLConventions, bool invertY)
{
    // Column by column with whole-column loads and stores: the matrix is read by a SIMD product right after
    // this, and scalar stores into a column would stall those loads.
    const bool reverseZ = GetGraphicsCaps().usesReverseZ;
    if (openGLConventions)
    {
        // Clip depth already runs from -1 to 1; only a reversed depth buffer changes it.
        if (!reverseZ)
            return;
        const __m128 flipZ = _mm_set_ps(0.0f, -0.0f, 0.0f, 0.0f);
        for (int column = 0; column < 4; ++column)
        {
            float* c = matrix.m_Data + column * 4;
            _mm_storeu_ps(c, _mm_xor_ps(_mm_loadu_ps(c), flipZ));
        }
        return;
    }
    const __m128 flipY = invertY ? _mm_set_ps(0.0f, 0.0f, -0.0f, 0.0f) : _mm_setzero_ps();
    const float k = reverseZ ? -0.5f : 0.5f;
    for (int column = 0; column < 4; ++column)
    {
        float* c = matrix.m_Data + column * 4;
        const float z = k * c[2] + 0.5f * c[3];
        const __m128 flipped = _mm_xor_ps(_mm_loadu_ps(c), flipY);
        _mm_storeu_ps(c, _mm_insert_ps(flipped, _mm_set_ss(z), 0x20));
    }
}

void GfxDevice::SetStereoRenderingMode(int32_t mode)
{
    m_Context.builtins.valuesChanged = true;
    m_Context.builtins.vectors[kBuiltinVectorStereoEnabled].x = mode != 0 ? 1.0f : 0.0f;
    m_Context.stereoRenderingMode = mode;
    m_Context.renderStateChanged = true;
}

// ---- Stereo (the state does the work) ----

void GfxDevice::CalculateStereoViewProjection(int32_t eye)
{
    m_Stereo.CalculateViewProjection(eye);
}

void GfxDevice::SetStereoMatrix(int32_t eye, int32_t kind, const Matrix4x4f& matrix)
{
    m_Stereo.SetMatrix(eye, kind, matrix);
}

void GfxDevice::GetStereoMatrix(int32_t eye, int32_t kind, Matrix4x4f& out)
{
    m_Stereo.GetMatrix(eye, kind, out);
}

void GfxDevice::SetStereoViewport(int32_t eye, const RectInt& rect)
{
    m_Stereo.SetViewport(eye, rect);
}

void GfxDevice::SetStereoScissorRects(const RectInt* rects)
{
    if (rects != nullptr)
        m_Stereo.SetScissorRects(rects);
}

void GfxDevice::SetActiveStereoEye(int32_t eyeSelector)
{
    m_Context.activeStereoEye = eyeSelector;
    m_Context.renderStateChanged = true;
}

void GfxDevice::SaveStereoConstants()
{
    m_Stereo.SaveConstants();
}

void GfxDevice::RestoreStereoConstants()
{
    m_Stereo.RestoreConstants();
}

// ---- Viewport, programs, buffers ----

RectInt GfxDevice::GetViewportForRendering()
{
    return GetViewport();
}

void GfxDevice::ApplySharedShaderProperties(ShaderPropertyTable* properties)
{
    if (properties != nullptr)
        ApplyShaderProperties(*properties);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::CountSetPassCall()
{
    ++m_Stats.setPassCalls;
}

void GfxDevice::ReleaseRefCountedResource(GfxRefCountedObject* object)
{
    if (object == nullptr || !object->ReleaseReference())
        return;
    const MemoryLabel label = object->GetMemoryLabel();
    TOLVO_DELETE(object, label);
}

// ---- Render surfaces ----

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool color)
{
    const uint32_t size = std::max<uint32_t>(GetRenderSurfaceStructSize(color), sizeof(RenderSurfaceBase));
    void* memory = TOLVO_MALLOC_ALIGNED(kMemGfxDevice, size, 16);
    std::memset(memory, 0, size);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->colorSurface = color ? 1 : 0;
    surface->samples = 1;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    TOLVO_FREE(kMemGfxDevice, surface);
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    const uint32_t size = std::max<uint32_t>(GetRenderSurfaceStructSize(source->colorSurface != 0),
                                             sizeof(RenderSurfaceBase));
    std::memcpy(static_cast<void*>(destination), source, size);
}

RenderSurfaceHandle GfxDevice::CreateRenderSurface(bool color, TextureID texture, int32_t width, int32_t height,
                                                   int32_t samples, int32_t depth, int32_t dimension, int32_t format,
                                                   uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(color);
    surface->flags = flags;
    surface->backBuffer = 0;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->samples = samples;
    surface->dim = dimension;
    if ((flags & kSurfaceCreateMemoryless) != 0 && GetGraphicsCaps().hasMemorylessRenderTextures)
    {
        surface->loadAction = kGfxLoadActionDontCare;
        surface->storeAction = kGfxStoreActionDontCare;
    }
    // A failed platform creation is not reported here; the caller sees it in the flags.
    const bool created =
        color ? CreateColorSurfacePlatform(surface, format) : CreateDepthSurfacePlatform(surface, format);
    if (!created)
        surface->flags |= kSurfaceCreateFailed;
    RegisterScaled(surface);
    return surface;
}

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                        int32_t samples, int32_t depth, int32_t dimension,
                                                        int32_t format, uint32_t flags)
{
    return CreateRenderSurface(true, texture, width, height, samples, depth, dimension, format, flags);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                        int32_t samples, int32_t depth, int32_t dimension,
                                                        int32_t format, uint32_t flags)
{
    return CreateRenderSurface(false, texture, width, height, samples, depth, dimension, format, flags);
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr || surface->backBuffer != 0)
        return;
    if (GfxDevice* current = GetCurrentThreadGfxDevice())
        current->WaitOnJobFences();
    if (IsScaledSurface(*surface) && GetGfxDeviceServices().unregisterScalableSurface != nullptr)
        GetGfxDeviceServices().unregisterScalableSurface(surface);
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    surface = nullptr;
}

RenderSurfaceBase* GfxDevice::CloneRenderSurface(const RenderSurfaceBase& source)
{
    RenderSurfaceBase* surface = AllocRenderSurface(source.colorSurface != 0);
    CopyRenderSurfaceDesc(surface, &source);
    return surface;
}

RenderSurfaceBase* GfxDevice::CreateRenderSurfaceForTexture(TextureID texture, const RenderSurfaceBase& source)
{
    RenderSurfaceBase* surface = CloneRenderSurface(source);
    const TextureID previous = surface->textureID;
    surface->textureID = texture;
    ResolveRenderSurfaceMips(surface, previous);
    RegisterScaled(surface);
    return surface;
}

int32_t GfxDevice::GetActiveRenderColorSurfaces(RenderSurfaceHandle* outColor, RenderSurfaceHandle* outDepth)
{
    const int32_t count = std::clamp(GetActiveRenderTargetCount(), 0, int32_t(kMaxSupportedRenderTargets));
    for (int32_t i = 0; i < count && outColor != nullptr; ++i)
        outColor[i] = GetActiveRenderColorSurface(i);
    if (outDepth != nullptr)
        *outDepth = GetActiveRenderDepthSurface();
    return count;
}

int32_t GfxDevice::GetActiveRenderTargetWidth()
{
    const RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->width : 0;
}

int32_t GfxDevice::GetActiveRenderTargetHeight()
{
    const RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->height : 0;
}

bool GfxDevice::IsActiveRenderTargetBackBuffer()
{
    const RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface != nullptr && surface->backBuffer != 0;
}

RenderSurfaceHandle GfxDevice::GetBackBufferColorSurface()
{
    return m_BackBufferColor;
}

RenderSurfaceHandle GfxDevice::GetBackBufferDepthSurface()
{
    return m_BackBufferDepth;
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (m_BackBufferColor != nullptr && color != nullptr)
    {
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
        m_BackBufferColor->backBuffer = 1;
    }
    if (m_BackBufferDepth != nullptr && depth != nullptr)
    {
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = 1;
    }
}

bool GfxDevice::IsRenderTargetSizeSupported(int32_t width, int32_t height)
{
    const int32_t limit = GetGraphicsCaps().maxRenderTextureSize;
    return width <= limit && height <= limit;
}

// ---- Textures, frame ----

TextureID GfxDevice::CreateTextureID()
{
    return s_TextureIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void GfxDevice::PresentFrameWithArgument(int32_t argument)
{
    GfxIgnoreArguments(argument);
    PresentFrame();
}

void GfxDevice::AdvanceDynamicBuffersFrame(int32_t frameNumber)
{
    GetDynamicBuffers().AdvanceFrame(frameNumber);
}

// ---- Statistics ----

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetFrame();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.collecting = true;
    m_Stats.frameTimerStart = GetTimeSinceStartup();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.collecting = false;
    m_Stats.deviceTime += float(GetTimeSinceStartup() - m_Stats.frameTimerStart);
}

void GfxDevice::SaveFrameStats()
{
    m_SavedStats.CopyFrameFrom(m_Stats);
}

void GfxDevice::RestoreFrameStats()
{
    m_Stats.CopyFrameFrom(m_SavedStats);
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_Context.globalDepthBias = bias;
    m_Context.globalSlopeDepthBias = slopeBias;
    m_Context.renderStateChanged = true;
}

void GfxDevice::GetGlobalDepthBias(float& bias, float& slopeBias)
{
    bias = m_Context.globalDepthBias;
    slopeBias = m_Context.globalSlopeDepthBias;
}

// ---- Plug-ins ----

void* GfxDevice::GetNativeRenderSurfacePointer(RenderSurfaceHandle surface)
{
    return surface;
}

void GfxDevice::IssuePluginEventAndData(GfxPluginEventAndDataFunc callback, int32_t eventId, void* data)
{
    if (callback != nullptr)
        callback(eventId, data);
}

void GfxDevice::IssuePluginCustomBlit(GfxPluginEventAndDataFunc callback, void* parameters)
{
    IssuePluginEventAndData(callback, 6, parameters);
}

void GfxDevice::IssuePluginEvent(int32_t eventId)
{
    // The registry brackets every plug-in's callback with the underlying device's plug-in render hooks.
    NativePluginRegistry::SendRenderEvent(eventId);
}

void GfxDevice::IssuePluginEventCallback(GfxPluginEventFunc callback, int32_t eventId)
{
    BeforePluginRender();
    if (callback != nullptr)
        callback(eventId);
    AfterPluginRender();
}

uint32_t GfxDevice::CreateBufferID()
{
    return s_BufferIdCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void GfxDevice::IssueXREvent(int32_t kind, intptr_t data)
{
    // Without an XR device the event has nowhere to go.
    if (VRDevice* vr = GetVRDeviceInterface())
        vr->IssueGraphicsEvent(kind, data);
}

// ---- Uploads, context data ----

void GfxDevice::ProcessAsyncUploads(int32_t timeSlice, int32_t bufferSize, bool argument)
{
    if (GetGfxDeviceServices().processAsyncUploads != nullptr)
        GetGfxDeviceServices().processAsyncUploads(timeSlice, bufferSize, argument);
}

void GfxDevice::WaitForAsyncUpload(int32_t upload, int32_t bufferSize, bool argument)
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (services.isAsyncUploadComplete == nullptr || services.processAsyncUploads == nullptr)
        return;
    while (!services.isAsyncUploadComplete(upload))
    {
        services.processAsyncUploads(2, bufferSize, argument);
        if (services.isAsyncUploadComplete(upload))
            break;
        if (services.waitForAsyncUploadProgress == nullptr)
            break;
        services.waitForAsyncUploadProgress();
    }
}

void GfxDevice::SaveContextData(GfxContextData& out)
{
    out = m_Context;
}

void GfxDevice::RestoreContextData(const GfxContextData& data)
{
    m_Context = data;
}

void GfxDevice::CopyContextDataFrom(GfxDevice& other)
{
    GfxContextData data;
    data.Init();
    data.renderStateChanged = false;
    other.SaveContextData(data);
    RestoreContextData(data);
}

void GfxDevice::ReservedHandleCreate(uint32_t& handle)
{
    handle = 0;
}

void GfxDevice::ReservedHandleSetValue(int32_t& out, int32_t value)
{
    out = value;
}

void GfxDevice::ReservedHandleRelease(uint32_t& handle)
{
    if (handle != 0)
        handle = 0;
}

// ---- Dynamic buffers and the buffer ring ----

DynamicVertexBuffer& GfxDevice::GetDynamicBuffers()
{
    return *GetGfxDeviceDynamicBuffers(*this);
}

DynamicVertexBuffer* GetGfxDeviceDynamicBuffers(GfxDevice& device)
{
    DynamicVertexBuffer* buffers = device.m_DynamicBuffers.load(std::memory_order_acquire);
    if (buffers != nullptr)
        return buffers;
    static std::mutex s_DynamicBuffersMutex;
    std::lock_guard<std::mutex> lock(s_DynamicBuffersMutex);
    buffers = device.m_DynamicBuffers.load(std::memory_order_acquire);
    if (buffers == nullptr)
    {
        buffers = device.CreateDynamicBuffers();
        device.m_DynamicBuffers.store(buffers, std::memory_order_release);
    }
    return buffers;
}

void GfxDevice::DestroyDynamicBuffers()
{
    delete m_DynamicBuffers.exchange(nullptr, std::memory_order_acq_rel);
}

void GfxDevice::LinkBuffer(GfxBuffer* buffer)
{
    if (buffer == &m_BufferListHead)
        return;
    // Linking twice would splice the buffer into the ring a second time and cut off its old neighbours.
    UnlinkBuffer(buffer);
    buffer->listNext = m_BufferListHead.listNext;
    buffer->listPrevious = &m_BufferListHead;
    m_BufferListHead.listNext->listPrevious = buffer;
    m_BufferListHead.listNext = buffer;
}

void GfxDevice::UnlinkBuffer(GfxBuffer* buffer)
{
    if (buffer->listNext == nullptr)
        return;
    buffer->listPrevious->listNext = buffer->listNext;
    buffer->listNext->listPrevious = buffer->listPrevious;
    buffer->listNext = buffer->listPrevious = nullptr;
}

int32_t GfxDevice::CountLinkedBuffers() const
{
    int32_t count = 0;
    for (const GfxBuffer* b = m_BufferListHead.listNext; b != &m_BufferListHead; b = b->listNext)
        ++count;
    return count;
}

// ---- Render targets and passes ----

void GfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    // The count and the colour slots come from the caller: checked before any slot is read.
    if (setup.colorCount < 0 || setup.colorCount > kMaxSupportedRenderTargets)
        return ErrorString(kSetRenderTargetsColorCountMessage);
    for (int32_t i = 0; i < setup.colorCount; ++i)
    {
        if (setup.color[i] == nullptr)
            return ErrorString(kSetRenderTargetsNullColorMessage);
        if (setup.color[i]->colorSurface == 0)
        {
            ErrorString(kSetRenderTargetsDepthAsColorMessage);
            return;
        }
    }
    if (setup.depth != nullptr && setup.depth->colorSurface == 1)
    {
        ErrorString(kSetRenderTargetsColorAsDepthMessage);
        return;
    }
    m_Context.cubemapFace = setup.cubemapFace;
    m_Context.mipLevel = setup.mipLevel;
    m_Context.depthSlice = setup.depthSlice;
    m_Context.renderStateChanged = true;
    SetRenderTargetsImpl(setup);
}

void GfxDevice::BeginRenderPass(const RenderPassSetup& setup)
{
    if (setup.attachments.empty())
        return ErrorString(kBeginRenderPassNoAttachmentsMessage);
    if (setup.subPasses.empty())
        return ErrorString(kBeginRenderPassNoSubpassesMessage);
    const int32_t attachmentCount = int32_t(setup.attachments.size());
    int32_t referenceWidth = 0, referenceHeight = 0, referenceSamples = 0;
    for (int32_t i = 0; i < attachmentCount; ++i)
    {
        const RenderSurfaceBase* surface = setup.attachments[i].surface;
        if (surface == nullptr)
            return ErrorString(kBeginRenderPassNullSurfaceMessage);
        if (i == 0 || referenceWidth == 0 || referenceHeight == 0)
        {
            referenceWidth = surface->width;
            referenceHeight = surface->height;
            referenceSamples = surface->samples;
            continue;
        }
        if (surface->width == 0 || surface->height == 0)
            continue;
        if (surface->width != referenceWidth || surface->height != referenceHeight)
        {
            char message[256];
            std::snprintf(message, sizeof(message), kBeginRenderPassResolutionFormat, referenceWidth,
                          referenceHeight, surface->width, surface->height, i);
            return ErrorString(message);
        }
        if (surface->samples != referenceSamples)
            return ErrorString(kBeginRenderPassSampleCountMessage);
    }
    // Indices and counts come from the caller; none may reach past the pass's arrays.
    if (setup.depthAttachment < -1 || setup.depthAttachment >= attachmentCount)
        return ErrorString(kBeginRenderPassAttachmentIndexMessage);
    for (const RenderSubPass& subPass : setup.subPasses)
    {
        if (subPass.colorCount < 0 || subPass.colorCount > kMaxSupportedRenderTargets || subPass.inputCount < 0 ||
            subPass.inputCount > kMaxRenderPassInputAttachments)
            return ErrorString(kBeginRenderPassTooManyAttachmentsMessage);
        for (int32_t j = 0; j < subPass.colorCount; ++j)
            if (subPass.colorAttachments[j] < 0 || subPass.colorAttachments[j] >= attachmentCount)
                return ErrorString(kBeginRenderPassAttachmentIndexMessage);
        for (int32_t j = 0; j < subPass.inputCount; ++j)
            if (subPass.inputAttachments[j] < 0 || subPass.inputAttachments[j] >= attachmentCount)
                return ErrorString(kBeginRenderPassAttachmentIndexMessage);
    }
    if (setup.depthAttachment >= 0 && setup.attachments[setup.depthAttachment].surface->colorSurface != 0)
        return ErrorString(kBeginRenderPassColorAsDepthMessage);
    for (const RenderSubPass& subPass : setup.subPasses)
        for (int32_t j = 0; j < subPass.colorCount; ++j)
            if (setup.attachments[subPass.colorAttachments[j]].surface->colorSurface == 0)
                return ErrorString(kBeginRenderPassDepthAsColorMessage);
    m_RenderPass = setup;
    m_CurrentSubPass = 0;
    BeginRenderPassImpl(m_RenderPass);
}

void GfxDevice::NextSubPass()
{
    if (m_CurrentSubPass < 0)
        return ErrorString(kNextSubPassOutsideMessage);
    if (m_CurrentSubPass + 1 >= int32_t(m_RenderPass.subPasses.size()))
        return ErrorString(kNextSubPassLastMessage);
    ++m_CurrentSubPass;
    NextSubPassImpl();
}

void GfxDevice::EndRenderPass()
{
    if (m_CurrentSubPass < 0)
        return ErrorString(kEndRenderPassOutsideMessage);
    EndRenderPassImpl();
    m_CurrentSubPass = -1;
}

void GfxDevice::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    struct Usage
    {
        int32_t first = 0x7FFFFFF;
        int32_t last = 0;
        bool readAsInput = false;
    };
    const int32_t subPassCount = int32_t(setup.subPasses.size());
    std::vector<Usage> usage(setup.attachments.size());
    if (setup.depthAttachment >= 0)
    {
        usage[setup.depthAttachment].first = 0;
        usage[setup.depthAttachment].last = subPassCount - 1;
    }
    for (int32_t i = 0; i < subPassCount; ++i)
    {
        const RenderSubPass& subPass = setup.subPasses[i];
        for (int32_t j = 0; j < subPass.inputCount; ++j)
            usage[subPass.inputAttachments[j]].readAsInput = true;
        for (int32_t j = 0; j < subPass.colorCount; ++j)
        {
            Usage& u = usage[subPass.colorAttachments[j]];
            u.first = std::min(u.first, i);
            u.last = std::max(u.last, i);
        }
    }
    m_SubPassActions.assign(subPassCount, RenderPassSubPassActions());
    for (int32_t i = 0; i < subPassCount; ++i)
    {
        const RenderSubPass& subPass = setup.subPasses[i];
        RenderPassSubPassActions& actions = m_SubPassActions[i];
        for (int32_t j = 0; j < subPass.colorCount; ++j)
        {
            const int32_t index = subPass.colorAttachments[j];
            const RenderPassAttachment& attachment = setup.attachments[index];
            actions.colorLoad[j] = DeriveLoad(attachment.loadAction, usage[index].first, i);
            actions.colorStore[j] =
                DeriveStore(attachment.storeAction, usage[index].first, i, usage[index].readAsInput);
        }
        if (setup.depthAttachment >= 0)
        {
            const Usage& u = usage[setup.depthAttachment];
            const RenderPassAttachment& attachment = setup.attachments[setup.depthAttachment];
            actions.depthLoad = DeriveLoad(attachment.loadAction, u.first, i);
            actions.depthStore = DeriveStore(attachment.storeAction, u.first, i, u.readAsInput);
        }
    }
    NextSubPassImpl();
}

void GfxDevice::NextSubPassImpl()
{
    if (m_CurrentSubPass < 0 || m_CurrentSubPass >= int32_t(m_SubPassActions.size()))
        return;
    const RenderSubPass& subPass = m_RenderPass.subPasses[m_CurrentSubPass];
    const RenderPassSubPassActions& actions = m_SubPassActions[m_CurrentSubPass];
    RenderTargetSetup targets;
    targets.colorCount = subPass.colorCount;
    for (int32_t j = 0; j < subPass.colorCount; ++j)
    {
        targets.color[j] = m_RenderPass.attachments[subPass.colorAttachments[j]].surface;
        targets.colorLoadAction[j] = uint8_t(actions.colorLoad[j]);
        targets.colorStoreAction[j] = uint8_t(actions.colorStore[j]);
    }
    targets.mipLevel = 0;
    targets.cubemapFace = 0;
    targets.depthSlice = 0;
    if (subPass.colorCount > 0)
    {
        const RenderPassAttachment& first = m_RenderPass.attachments[subPass.colorAttachments[0]];
        targets.mipLevel = first.MipLevel();
        targets.cubemapFace = first.CubeFace();
        targets.depthSlice = first.DepthSlice();
    }
    targets.flags = subPass.depthInput ? 0x60 : 0x20;
    if (m_RenderPass.depthAttachment >= 0)
    {
        targets.depth = m_RenderPass.attachments[m_RenderPass.depthAttachment].surface;
        targets.depthLoadAction = uint8_t(actions.depthLoad);
        targets.depthStoreAction = uint8_t(actions.depthStore);
    }
    SetRenderTargets(targets);
    ClearForSubPass(subPass, actions);
    const GfxDeviceServices& services = GetGfxDeviceServices();
    for (int32_t k = 0; k < subPass.inputCount; ++k)
    {
        const RenderSurfaceBase* surface = m_RenderPass.attachments[subPass.inputAttachments[k]].surface;
        if (services.setFramebufferInputTexture != nullptr && surface != nullptr)
            services.setFramebufferInputTexture(k, surface->textureID);
    }
}

void GfxDevice::ClearForSubPass(const RenderSubPass& subPass, const RenderPassSubPassActions& actions)
{
    uint32_t flags = 0;
    const float* color = nullptr;
    for (int32_t j = 0; j < subPass.colorCount; ++j)
    {
        if (actions.colorLoad[j] != kGfxLoadActionClear)
            continue;
        flags |= kGfxClearColor;
        color = m_RenderPass.attachments[subPass.colorAttachments[j]].clearValue;
    }
    float depth = 1.0f;
    int32_t stencil = 0;
    if (m_RenderPass.depthAttachment >= 0 && actions.depthLoad == kGfxLoadActionClear)
    {
        flags |= kGfxClearDepth | kGfxClearStencil;
        const float* value = m_RenderPass.attachments[m_RenderPass.depthAttachment].clearValue;
        depth = value[0];
        std::memcpy(&stencil, &value[1], sizeof(stencil));
    }
    static const float kNoColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (flags != 0)
        Clear(flags, color != nullptr ? color : kNoColor, depth, stencil);
}

void GfxDevice::EndRenderPassImpl()
{
    for (const RenderPassAttachment& attachment : m_RenderPass.attachments)
    {
        if (attachment.storeAction != kGfxStoreActionResolve &&
            attachment.storeAction != kGfxStoreActionStoreAndResolve)
            continue;
        RenderSurfaceBase* surface = attachment.surface;
        if (surface == nullptr || surface->resolveSurface == nullptr)
        {
            ErrorString(kResolveNoTargetMessage);
            continue;
        }
        if (surface->samples <= 1)
        {
            ErrorString(kResolveNotAntialiasedMessage);
            continue;
        }
        if (surface->colorSurface != 0)
            ResolveColorSurface(surface, surface->resolveSurface);
        else
            ResolveDepthIntoTexture(surface, surface->resolveSurface);
    }
}

// ---- Free helpers ----

int32_t GetAntiAliasingIndex(int32_t samples)
{
    switch (samples)
    {
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return 0;
    }
}

void FlipRectInHeight(int32_t height, RectInt& rect)
{
    const int32_t y = std::max(0, height - rect.y - rect.height);
    rect.height = std::max(0, height - rect.y - y);
    rect.y = y;
}

void FlipRectForSurface(const RenderSurfaceBase& surface, RectInt& rect)
{
    if (surface.backBuffer != 0 || (surface.flags & kSurfaceCreateFlipped) != 0)
        FlipRectInHeight(surface.height, rect);
}
