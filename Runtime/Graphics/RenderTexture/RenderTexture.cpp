#include "Runtime/Graphics/RenderTexture/RenderTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"

bool RenderTexture::SetActive(RenderTexture* texture, int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                              uint32_t flags)
{
    if (!HasGfxDevice() || texture != nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.color[0] = device.GetBackBufferColorSurface();
    setup.depth = device.GetBackBufferDepthSurface();
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    setup.flags = flags;
    if (setup.color[0] == nullptr)
        return false;
    device.SetRenderTargets(setup);
    return true;
}
