// `NullGfxDevice`: the device of renderer 4. It accepts every operation and draws nothing, so the engine runs
// without a GPU ("-nographics" runs, servers, tests).
#pragma once

#include "Runtime/GfxDevice/ThreadableGfxDevice.h"

class NullGfxDevice : public ThreadableGfxDevice
{
public:
    NullGfxDevice();
    ~NullGfxDevice() override;

    // Fills the capability record with the null device's answers and prints its four lines.
    static void InitCaps();

    void Clear(uint32_t, const float*, float, int32_t) override {}
    void SetInvertProjectionMatrix(bool) override {}
    const DeviceBlendState* CreateBlendState(const GfxBlendState&) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState&) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState&) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState&) override;
    void SetBlendState(const DeviceBlendState*) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int32_t) override {}
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetInvertCulling(bool invert) override { SetUserBackfaceMode(invert); }
    void SetForceCullMode(int32_t) override {}
    void SetWireframe(bool) override {}
    bool GetWireframe() override { return false; }
    void SetOddNegativeScale(bool) override {}
    void SetViewport(const RectInt&) override {}
    RectInt GetViewport() override { return RectInt{0, 0, 1, 1}; }
    void SetScissorRect(const RectInt&) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() override { return false; }
    RectInt GetScissorRect() override { return RectInt{0, 0, 1, 1}; }
    void SetTextures(int32_t, int32_t, const GfxTextureParam*) override {}
    void SetTextureSettings(TextureID, const GfxTextureSettings&) override {}
    void ApplyShaderProperties(const ShaderPropertyTable&) override {}
    GpuProgram* CreateGpuProgram(int32_t, const void*, GpuProgramParameters*) override;
    void SetShadersMainThread(const GfxShaderPrograms*, const ShaderPropertyTable*) override {}
    bool IsShaderActive(int32_t) override { return false; }
    void DestroySubProgram(RuntimeSubProgram* subProgram) override;
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, uint32_t flags) override;
    void UpdateBuffer(GfxBuffer*, const void*, uint32_t) override {}
    void* BeginBufferWrite(GfxBuffer*, uint32_t, uint32_t) override { return nullptr; }
    void EndBufferWrite(GfxBuffer*, uint32_t) override {}
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo*) override { return nullptr; }
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() override;
    int32_t GetActiveRenderTargetCount() override { return m_ActiveTargetCount; }
    uint32_t GetRenderSurfaceStructSize(bool) override { return sizeof(RenderSurfaceBase); }
    bool CreateColorSurfacePlatform(RenderSurfaceBase*, int32_t) override { return true; }
    bool CreateDepthSurfacePlatform(RenderSurfaceBase*, int32_t) override { return true; }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase*) override {}
    void UploadTexture2D(TextureID, int32_t, const void*, uint32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                         int32_t) override
    {
    }
    void UploadTextureSubData2D(TextureID, const void*, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t) override
    {
    }
    void UploadTextureCube(TextureID, const void*, uint32_t, uint32_t, int32_t, int32_t, int32_t, uint32_t,
                           int32_t) override
    {
    }
    void UploadTexture3D(TextureID, const void*, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         uint32_t) override
    {
    }
    void DeleteTexture(TextureID) override {}
    void ReservedTextureOperation() override {}
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override {}
    void FinishRendering() override {}
    bool CaptureScreenshot(int32_t, int32_t, int32_t, int32_t, uint8_t*) override { return true; }
    bool ReadbackImage(ImageReference&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return true; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int32_t, int32_t, int32_t, int32_t) override
    {
    }
    void BeforeDrawCall() override {}
    DynamicVertexBuffer* CreateDynamicBuffers() override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;

private:
    RenderSurfaceHandle m_ActiveColor[kMaxSupportedRenderTargets] = {};
    RenderSurfaceHandle m_ActiveDepth = nullptr;
    int32_t m_ActiveTargetCount = 1;
    // The back buffer: one colour and one depth record owned by the device.
    RenderSurfaceBase m_BackBufferColorRecord;
    RenderSurfaceBase m_BackBufferDepthRecord;
};

// CreateNullGfxDevice: fills the capability record, then constructs the device.
NullGfxDevice* CreateNullGfxDevice();
