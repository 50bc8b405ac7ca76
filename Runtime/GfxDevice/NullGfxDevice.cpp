// The null device's answers and its capability record.
#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/DynamicVertexBuffer.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kSetShadersMainThreadOnThreadableMessage =
    "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead";

void ThreadableGfxDevice::SetShadersMainThread(const GfxShaderPrograms* programs,
                                               const ShaderPropertyTable* properties)
{
    GfxIgnoreArguments(programs, properties);
    ErrorString(kSetShadersMainThreadOnThreadableMessage);
}

namespace
{
class NullGpuProgram : public GpuProgram
{
};

class NullGfxBuffer : public GfxBuffer
{
};

const DeviceBlendState s_BlendState = {GetNullGfxDeviceBlendState()};
const DeviceRasterState s_RasterState = {GetNullGfxDeviceRasterState()};
const DeviceDepthState s_DepthState = {GetNullGfxDeviceDepthState()};
const DeviceStencilState s_StencilState = {GetNullGfxDeviceStencilState()};
} // namespace

void NullGfxDevice::InitCaps()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = "Null Device";
    caps.vendorString = "Tolvo Technologies";
    caps.driverVersionString = "1.0";
    caps.fixedVersionString = "NULL 1.0 [1.0]";
    caps.driverLibraryString = "(null)";
    ConsolePrintf("NullGfxDevice:\n");
    ConsolePrintf("    Version:  %s\n", caps.fixedVersionString.c_str());
    ConsolePrintf("    Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("    Vendor:   %s\n", caps.vendorString.c_str());

    // A minimal capable device: enough for the rest of the engine to take its ordinary paths.
    caps.videoMemoryMB = 128.0f;
    caps.shaderCaps = 227; // 0xE3: shader level 35
    caps.maxTexUnits = 16;
    caps.maxTextureSize = 4096;
    caps.maxCubeMapSize = 512;
    caps.maxRenderTextureSize = 4096;
    caps.hasMultiSample = false;
    caps.hasTimerQuery = false;
    caps.hasNativeDepthTexture = false;
    caps.hasNativeShadowMap = false;
    caps.hasSRGBReadWrite = false;
    caps.has3DTextures = true;
    caps.npot = 2;
    caps.npotRT = 2;
    caps.hasRenderTargetsBeyondES2 = true;
    for (uint32_t& mask : caps.formatSupport.masks)
        mask = 0;
    for (int format = 1; format < kGfxFormatCount; ++format)
        if (!IsCompressedGfxFormat(GfxFormat(format)) && !IsDepthGfxFormat(GfxFormat(format)))
            caps.formatSupport.masks[format] |= 2;
    const int renderable[] = {8, 85, 86};
    for (int format : renderable)
        caps.formatSupport.masks[format] |= 8;
    caps.formatSupport.masks[4] |= 10;
    for (uint32_t& dimensions : caps.vertexFormatDimensions)
        dimensions = 15;
}

NullGfxDevice::NullGfxDevice() : ThreadableGfxDevice(kMemGfxDevice)
{
    GfxDevice::InvalidateState();
    GfxDevice::ResetFrameStats();
    InitBackBufferSurfaceRecord(m_BackBufferColorRecord, true);
    InitBackBufferSurfaceRecord(m_BackBufferDepthRecord, false);
    SetBackBufferSurfaces(&m_BackBufferColorRecord, &m_BackBufferDepthRecord);
    SetRenderer(kGfxRendererNull);
    GfxDevice::SetMaxQueuedFrames(-1);
    GfxDevice::SetGlobalDepthBias(0.0f, 0.0f);
}

NullGfxDevice::~NullGfxDevice()
{
    ReleaseAuxiliaryBuffers();
    DestroyDynamicBuffers();
}

NullGfxDevice* CreateNullGfxDevice()
{
    NullGfxDevice::InitCaps();
    return new NullGfxDevice();
}

const DeviceBlendState* NullGfxDevice::CreateBlendState(const GfxBlendState&)
{
    return &s_BlendState;
}

const DeviceRasterState* NullGfxDevice::CreateRasterState(const GfxRasterState&)
{
    return &s_RasterState;
}

const DeviceDepthState* NullGfxDevice::CreateDepthState(const GfxDepthState&)
{
    return &s_DepthState;
}

const DeviceStencilState* NullGfxDevice::CreateStencilState(const GfxStencilState&)
{
    return &s_StencilState;
}

GpuProgram* NullGfxDevice::CreateGpuProgram(int32_t, const void*, GpuProgramParameters*)
{
    return new NullGpuProgram();
}

void NullGfxDevice::DestroySubProgram(RuntimeSubProgram* subProgram)
{
    // Subprograms are made by the shader runtime, which owns their destruction; the null device holds none.
    GfxIgnoreArguments(subProgram);
}

GfxBuffer* NullGfxDevice::CreateBuffer(const GfxBufferDesc& desc, const void*, uint32_t)
{
    NullGfxBuffer* buffer = new NullGfxBuffer();
    buffer->desc = desc;
    LinkBuffer(buffer);
    return buffer;
}

void NullGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer);
    delete buffer;
}

RenderSurfaceHandle NullGfxDevice::GetActiveRenderColorSurface(int32_t index)
{
    if (index < 0 || index >= kMaxSupportedRenderTargets || m_ActiveColor[index] == nullptr)
        return GetBackBufferColorSurface();
    return m_ActiveColor[index];
}

RenderSurfaceHandle NullGfxDevice::GetActiveRenderDepthSurface()
{
    return m_ActiveDepth != nullptr ? m_ActiveDepth : GetBackBufferDepthSurface();
}

void NullGfxDevice::BeginFrame()
{
    SetInsideFrame(true);
    MarkRenderStateChanged();
}

void NullGfxDevice::EndFrame()
{
    SetInsideFrame(false);
    MarkRenderStateChanged();
}

DynamicVertexBuffer* NullGfxDevice::CreateDynamicBuffers()
{
    return new GenericDynamicVertexBuffer();
}

void NullGfxDevice::SetRenderTargetsImpl(const RenderTargetSetup& setup)
{
    const int32_t count = setup.colorCount < 0                          ? 0
                          : setup.colorCount > kMaxSupportedRenderTargets ? int32_t(kMaxSupportedRenderTargets)
                                                                          : setup.colorCount;
    m_ActiveTargetCount = count;
    for (int32_t i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[i] = i < count ? setup.color[i] : nullptr;
    m_ActiveDepth = setup.depth;
}
