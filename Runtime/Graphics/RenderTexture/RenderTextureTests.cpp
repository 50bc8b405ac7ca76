#include "Runtime/Graphics/RenderTexture/RenderTexture.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/RenderTexture/GfxDeviceGraphicsServices.h"
#include "Runtime/Graphics/RenderTexture/GpuFenceManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureIdMap.h"

TEST(RenderTextureLeast, BackBufferBecomesActiveThroughTheInstalledService)
{
    const GfxDeviceServices saved = GetGfxDeviceServices();
    EXPECT_FALSE(RenderTexture::SetActive(nullptr, 0, -1, 0, 0)); // no device
    RecordingGfxDevice device;
    InstallGfxDeviceGraphicsServices();
    GetGfxDeviceServices().setBackBufferActive();
    EXPECT_EQ(device.CallsNamed("SetRenderTargetsImpl").size(), 1u);
    EXPECT_EQ(device.GetContextData().cubemapFace, -1);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
    GetGfxDeviceServices() = saved;
}

TEST(RenderTextureLeast, IdMapAndFenceManagerFollowTheirLifetimes)
{
    RenderTexture* texture = reinterpret_cast<RenderTexture*>(0x10);
    RenderTextureIdMap::Insert(11, texture); // no map yet: ignored
    RenderTextureIdMap::Create();
    EXPECT_EQ(RenderTextureIdMap::Find(11), nullptr);
    RenderTextureIdMap::Insert(11, texture);
    EXPECT_EQ(RenderTextureIdMap::Find(11), texture);
    RenderTextureIdMap::Remove(11);
    EXPECT_EQ(RenderTextureIdMap::Find(11), nullptr);
    RenderTextureIdMap::Destroy();
    EXPECT_FALSE(RenderTextureIdMap::Exists());

    RecordingGfxDevice device;
    SetUnderlyingGfxDevice(&device);
    GpuFenceManager::Create();
    GpuFenceManager& fences = *GpuFenceManager::Get();
    for (int i = 0; i < GpuFenceManager::kPoolSize; ++i)
        EXPECT_TRUE(fences.Track(uint64_t(i + 1)));
    EXPECT_FALSE(fences.Track(99));
    device.Answer("HasGPUFencePassed", false);
    fences.Process();
    EXPECT_EQ(fences.GetPendingCount(), 32);
    device.ForgetAnswer("HasGPUFencePassed");
    fences.Process();
    EXPECT_EQ(fences.GetPendingCount(), 0);
    EXPECT_EQ(device.CallsNamed("ReleaseGPUFence").size(), 32u);
    GpuFenceManager::Destroy();
    EXPECT_EQ(GpuFenceManager::Get(), nullptr);
    SetUnderlyingGfxDevice(nullptr);
}
