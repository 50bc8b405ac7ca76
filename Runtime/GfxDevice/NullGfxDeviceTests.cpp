#include "Runtime/GfxDevice/NullGfxDevice.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogTestCapture.h"

TEST(NullGfxDevice, AcceptsEverythingAndAnswersItsConstants)
{
    NullGfxDevice device;
    EXPECT_EQ(device.GetRenderer(), kGfxRendererNull);
    EXPECT_EQ(device.GetMaxQueuedFrames(), -1);
    EXPECT_EQ(device.GetViewport(), (RectInt{0, 0, 1, 1}));
    EXPECT_EQ(device.GetScissorRect(), (RectInt{0, 0, 1, 1}));
    EXPECT_FALSE(device.IsScissorEnabled());
    EXPECT_EQ(device.GetRenderSurfaceStructSize(true), sizeof(RenderSurfaceBase));
    EXPECT_EQ(device.CreateBlendState(GfxBlendState()), device.CreateBlendState(GfxBlendState()));
    EXPECT_NE(device.CreateDepthState(GfxDepthState()), nullptr);
    device.BeginFrame();
    EXPECT_TRUE(device.IsInsideFrame());
    device.EndFrame();
    EXPECT_FALSE(device.IsInsideFrame());
    device.ClearRenderStateChanged();
    device.SetInvertCulling(true);
    EXPECT_TRUE(device.GetUserBackfaceMode());
    EXPECT_TRUE(device.IsRenderStateChanged());
    GpuProgram* program = device.CreateGpuProgram(0, nullptr, nullptr);
    ASSERT_NE(program, nullptr);
    device.DestroyGpuProgram(program);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, 1, 1, nullptr));
}

TEST(NullGfxDevice, BuffersLiveInTheDeviceRing)
{
    NullGfxDevice device;
    GfxBufferDesc desc;
    desc.size = 256;
    GfxBuffer* first = device.CreateBuffer(desc, nullptr, 0);
    GfxBuffer* second = device.CreateBuffer(desc, nullptr, 0);
    EXPECT_EQ(first->desc.size, 256u);
    EXPECT_EQ(device.CountLinkedBuffers(), 2);
    device.DeleteBuffer(first);
    EXPECT_EQ(device.CountLinkedBuffers(), 1);
    device.DeleteBuffer(second);
    EXPECT_EQ(device.CountLinkedBuffers(), 0);
    EXPECT_EQ(device.BeginBufferWrite(nullptr, 0, 0), nullptr);
}

TEST(NullGfxDevice, RenderTargetsClearTheUnusedEntries)
{
    NullGfxDevice device;
    RenderSurfaceBase surfaces[4] = {};
    RenderTargetSetup wide;
    wide.colorCount = 4;
    for (int i = 0; i < 4; ++i)
        wide.color[i] = &surfaces[i];
    device.SetRenderTargetsImpl(wide);
    RenderTargetSetup narrow;
    narrow.colorCount = 3;
    for (int i = 0; i < 3; ++i)
        narrow.color[i] = &surfaces[i];
    device.SetRenderTargetsImpl(narrow);
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 3);
    EXPECT_EQ(device.GetActiveRenderColorSurface(2), &surfaces[2]);
    // Entry 3 was cleared: an empty entry answers with the back buffer.
    EXPECT_EQ(device.GetActiveRenderColorSurface(3), device.GetBackBufferColorSurface());
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), device.GetBackBufferDepthSurface());
    EXPECT_EQ(device.GetBackBufferColorSurface()->backBuffer, 1);
    EXPECT_EQ(device.GetBackBufferColorSurface()->dim, 2);
    EXPECT_EQ(device.GetBackBufferDepthSurface()->colorSurface, 0);
}

TEST(NullGfxDevice, ThreadableDevicesRefuseMainThreadShaders)
{
    NullGfxDevice device;
    LogTestCapture capture;
    device.ThreadableGfxDevice::SetShadersMainThread(nullptr, nullptr);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{
                  "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"}));
}

TEST(NullGfxDevice, CapsDescribeAMinimalCapableDevice)
{
    const GraphicsCaps saved = GetGraphicsCaps();
    LogTestCapture capture;
    NullGfxDevice::InitCaps();
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_STREQ(caps.fixedVersionString.c_str(), "NULL 1.0 [1.0]");
    EXPECT_STREQ(caps.driverLibraryString.c_str(), "(null)");
    EXPECT_EQ(ShaderCapsToLevel(caps.shaderCaps), 30);
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_TRUE(IsGfxFormatSampleable(caps, GfxFormat(8), 0));
    EXPECT_TRUE(IsGfxFormatSupported(caps, GfxFormat(8), 0, 0));
    EXPECT_TRUE(IsGfxFormatSupported(caps, GfxFormat(4), 0, 0));
    EXPECT_FALSE(IsGfxFormatRandomWritable(caps, GfxFormat(4), 0));
    EXPECT_FALSE(IsGfxFormatBlendable(caps, GfxFormat(8), 0));
    EXPECT_TRUE(capture.Contains("NullGfxDevice:\n"));
    GetGraphicsCaps() = saved;
}
