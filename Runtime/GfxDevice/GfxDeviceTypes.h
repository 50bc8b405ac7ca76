// The records and handles the device interface passes around: renderer kinds, render surfaces, render-target
// and render-pass set-ups, device buffers, state objects, and the opaque records other subsystems own.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/GfxDevice/GfxPrimitiveType.h"
#include "Runtime/GfxDevice/NullGfxDeviceStates.h"
#include "Runtime/Jobs/JobFence.h"

typedef uint32_t TextureID;

// The graphics API of a device; 0..23, names from GetGfxDeviceRendererName.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNone = -1,
    kGfxRendererD3D11 = 2,
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererPS4 = 13,
    kGfxRendererOpenGLCore = 17,
    kGfxRendererD3D12 = 18,
    kGfxRendererVulkan = 21,
    kGfxRendererXboxOneD3D12 = 23,
    kGfxRendererCount = 24
};


enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7
};

// Render-surface request flags the base interprets; the others belong to the back ends.
enum RenderSurfaceFlags : uint32_t
{
    kSurfaceCreateFailed = 0x40,
    kSurfaceCreateDynamicScale = 0x100,
    kSurfaceCreateNoDynamicScaleDepth = 0x1000,
    kSurfaceCreateMemoryless = 0x2000,
    kSurfaceCreateFlipped = 0x8000
};

enum GfxLoadAction : int32_t
{
    kGfxLoadActionLoad = 0,
    kGfxLoadActionClear = 1,
    kGfxLoadActionDontCare = 2
};

enum GfxStoreAction : int32_t
{
    kGfxStoreActionStore = 0,
    kGfxStoreActionResolve = 1,
    kGfxStoreActionStoreAndResolve = 2,
    kGfxStoreActionDontCare = 3
};

enum : int32_t
{
    kMaxSupportedRenderTargets = 8,
    kMaxRenderPassInputAttachments = 8
};

// The base of every back end's surface record; a back end appends its fields after it.
struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    uint32_t flags;
    int32_t dim;
    uint8_t loadAction;
    uint8_t storeAction;
    uint8_t colorSurface;
    uint8_t backBuffer;
    RenderSurfaceBase* resolveSurface;
};
typedef RenderSurfaceBase* RenderSurfaceHandle;

// A device's own back-buffer record: zeroed, one sample, two-dimensional.
inline void InitBackBufferSurfaceRecord(RenderSurfaceBase& record, bool color)
{
    record = RenderSurfaceBase{};
    record.samples = 1;
    record.dim = 2;
    record.colorSurface = color ? 1 : 0;
    record.backBuffer = 1;
}

struct RenderTargetSetup
{
    RenderSurfaceHandle color[kMaxSupportedRenderTargets] = {};
    RenderSurfaceHandle depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    int32_t depthSlice = 0;
    uint32_t flags = 0;
    uint8_t colorLoadAction[kMaxSupportedRenderTargets] = {};
    uint8_t colorStoreAction[kMaxSupportedRenderTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

struct RenderPassAttachment
{
    RenderSurfaceHandle surface = nullptr;
    int32_t loadAction = kGfxLoadActionLoad;
    int32_t storeAction = kGfxStoreActionStore;
    // Colour: four floats. Depth: the depth as a float, then the stencil as an int32.
    float clearValue[4] = {};
    // Bits 0-19 depth slice, 20-27 mip level, 28-31 cube face (all signed; face -1 none).
    uint32_t packedTarget = 0xF0000000u;

    static uint32_t PackTarget(int32_t depthSlice, int32_t mipLevel, int32_t cubeFace)
    {
        return (uint32_t(depthSlice) & 0xFFFFFu) | ((uint32_t(mipLevel) & 0xFFu) << 20) |
               ((uint32_t(cubeFace) & 0xFu) << 28);
    }
    int32_t DepthSlice() const { return int32_t(packedTarget << 12) >> 12; }
    int32_t MipLevel() const { return int32_t(packedTarget << 4) >> 24; }
    int32_t CubeFace() const { return int32_t(packedTarget) >> 28; }
};

struct RenderSubPass
{
    // Indices into the pass's attachments; the counts are checked against the array sizes before use.
    int32_t inputAttachments[kMaxRenderPassInputAttachments] = {};
    int32_t inputCount = 0;
    int32_t colorAttachments[kMaxSupportedRenderTargets] = {};
    int32_t colorCount = 0;
    bool depthInput = false;
};

struct RenderPassSetup
{
    std::vector<RenderSubPass> subPasses;
    std::vector<RenderPassAttachment> attachments;
    int32_t depthAttachment = -1;
};

// A texture binding and a sampler binding of one shader stage.
// One texture binding of a prepared value buffer, 16 bytes as the back ends read them.
struct GfxTextureParam
{
    int32_t textureIndex;
    int32_t samplerIndex;
    uint8_t multisampled;
    TextureID textureID;
};
static_assert(sizeof(GfxTextureParam) == 16, "texture binding records are 16 bytes");

struct GfxTextureSettings
{
    int32_t filterMode;
    int32_t wrapU, wrapV, wrapW;
    int32_t anisoLevel;
    float mipBias;
    int32_t dimension = 2;      // TextureDimension
    bool hasMipMaps = false;
    int32_t colorSpace = 0;     // the texture's stored colour space, 0 unless the project renders in linear
    int32_t shadowSamplingMode = 2;
};

struct GfxBufferDesc
{
    uint32_t size = 0;
    uint32_t stride = 0;
    uint32_t target = 0;
    uint32_t usage = 0;
    uint32_t label = 0;
    uint32_t flags = 0;
    uint32_t bufferId = 0; // from GfxDevice::CreateBufferID where the buffer is bound by id (compute buffers)
};

// A device buffer; a back end derives its own. Live buffers of a device form an intrusive ring.
class GfxBuffer
{
public:
    virtual ~GfxBuffer() = default;
    GfxBufferDesc desc;
    GfxBuffer* listPrevious = nullptr;
    GfxBuffer* listNext = nullptr;
};

struct GfxVertexStream
{
    GfxBuffer* buffer;
    uint32_t offset;
    uint32_t stride;
};

struct GfxDrawRange
{
    int32_t topology;
    uint32_t firstIndex; // byte offset of the first index in the index buffer
    uint32_t indexCount;
    uint32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t instanceCount;
};

struct GfxDefaultVertexBuffer
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

struct GfxTileSize
{
    int32_t width = 1;
    int32_t height = 1;
};

// State objects handed out by CreateBlendState and friends: the description they were made from.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};

// An object whose last reference the device may drop on any thread; freed under the label it carries.
class GfxRefCountedObject
{
public:
    explicit GfxRefCountedObject(MemoryLabel label) : m_Label(label) {}
    virtual ~GfxRefCountedObject() = default;
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // True when this call dropped the last reference.
    bool ReleaseReference() { return m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    std::atomic<int32_t> m_RefCount{1};
    MemoryLabel m_Label;
};

// A GPU program; back ends derive their own and start from these defaults.
class GpuProgram
{
public:
    virtual ~GpuProgram() = default;
    virtual bool IsSupported() const { return !m_NotSupported; }

    int32_t m_FirstWord = -1;
    bool m_NotSupported = false;
    bool m_SecondFlag = false;
    int32_t m_Version = 1;
    int32_t m_BackEndWords[13] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

typedef void (*GfxPluginEventFunc)(int32_t eventId);
typedef void (*GfxPluginEventAndDataFunc)(int32_t eventId, void* data);
typedef void (*GeometryJobFunc)(void* jobData);
class GfxDevice;

// Geometry jobs: workers write vertices and indices straight into device buffers (or CPU blocks that an upload
// target takes afterwards). Handles come from GfxDevice::CreateGeometryJobHandle: the low 24 bits index the
// device's job table, the high 8 bits are a version.
//
// What a geometry job receives as its user data: the head of the caller's own output record.
struct GeometryJobOutput
{
    void* vertices = nullptr; // null when the buffer refused the write
    void* indices = nullptr;
    uint32_t vertexSize = 0; // the bytes granted
    uint32_t indexSize = 0;
};
struct GeometryJobData
{
    uint32_t handle;
    GeometryJobOutput* output;
    GfxBuffer* vertexBuffer;
    uint32_t vertexOffset;
    uint32_t vertexSize;
    GfxBuffer* indexBuffer;
    uint32_t indexOffset;
    uint32_t indexSize;
};
// Takes a dynamic geometry job's CPU block once the job is done.
class GeometryUploadTarget
{
public:
    virtual ~GeometryUploadTarget() = default;
    virtual void UploadGeometry(GfxDevice& device, bool uploadFlag, const void* block, uint32_t size) = 0;
};
// The head of a dynamic geometry job's output record: the CPU block the job fills (16-byte aligned).
struct DynamicGeometryJobOutput
{
    void* block = nullptr;
};
struct DynamicGeometryJobData
{
    uint32_t handle;
    DynamicGeometryJobOutput* output;
    GeometryUploadTarget* uploadTarget; // null: the job gets nothing
    uint32_t blockSize;
};
typedef void (*GeometryJobCombineFunc)(const JobFence& fence);
// One record of a shared batch: the caller states counts and strides, the device writes the pointers.
struct SharedGeometryJobData
{
    void* vertices;
    void* indices;
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t vertexStride;
    uint32_t indexStride;
};
// Shared jobs run once per record (the record's index); the completion function gets the jobs' fence.
typedef void (*GeometrySharedJobFunc)(void* jobData, unsigned recordIndex);
typedef void (*GeometryJobCompletionFunc)(void* jobData, const JobFence& fence);
// How one mesh enters the device's dynamic batch: its vertex bytes and first vertex, the extra-channel block
// (see BatchTransformVertices), the packed strides and the vertex transform's flags and colour.
struct DynamicBatchVertexData
{
    const uint8_t* vertices = nullptr;
    const uint8_t* extraChannels = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t packedStrides = 0;
    uint32_t transformFlags = 0;
    uint32_t color = 0;
};
class GfxDevice;
// One command of an asynchronous command list; ExecuteAsync stores the device it runs on before running it.
class GfxDeviceAsyncCommand
{
public:
    virtual ~GfxDeviceAsyncCommand() = default;
    virtual void Execute() = 0;
    GfxDevice* device = nullptr;
};
typedef void (*GfxAsyncSetupFunc)(GfxDeviceAsyncCommand* command, void* userData);

// What compute skinning reads and writes: the buffers (the GPU buffers of their owners), the vertex count, and
// the layout value and skin kind that choose the kernel.
struct GfxSkinComputeParameters
{
    GfxBuffer* sourceVertices = nullptr;
    GfxBuffer* skinWeights = nullptr;
    GfxBuffer* boneMatrices = nullptr;
    GfxBuffer* outputVertices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t layout = 0;
    uint32_t skinKind = 0;
};

// The bone matrices (16 floats a bone) a skinned renderer's pose job writes. Reference-counted: the device
// drops the reference it was handed once the matrices are uploaded.
class SkinningPoseData : public GfxRefCountedObject
{
public:
    using GfxRefCountedObject::GfxRefCountedObject;
    JobFence fence;
    uint32_t boneCount = 0;
    const float* matrices = nullptr;
};

// Records that their own subsystems define; the device only passes them through.
struct GfxShaderPrograms;
struct GpuProgramParameters;
class RuntimeSubProgram;
class ShaderPropertyTable;
class VertexDeclaration;
struct VertexChannelsInfo;
struct SharedMeshData;
struct SharedTextureData;
class GPUSkinningInfo;
struct GfxTimerQuery;
struct GfxComputeProgram;
// The base asynchronous readback record; back ends that support readback derive their own.
struct AsyncReadbackData
{
    virtual ~AsyncReadbackData() = default;
    int32_t status = 0;
};
inline constexpr int32_t kAsyncReadbackFailed = 0x7FFFFFFF;
struct ImageReference;
struct GfxGPUFence;
class DynamicVertexBuffer;
struct DynamicVertexBufferChunk;
