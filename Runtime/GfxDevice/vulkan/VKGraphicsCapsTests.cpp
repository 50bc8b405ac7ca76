// The capability pass on scripted devices (vendors, heaps, limits, formats) and on lavapipe.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/vulkan/VKFormatTables.h"
#include "Runtime/GfxDevice/vulkan/VKGraphicsCaps.h"

namespace
{
class VKGraphicsCapsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetupCommandLine(0, nullptr);
        m_Fake.properties.apiVersion = VK_MAKE_VERSION(1, 0, 61);
        m_Fake.properties.driverVersion = 0x1234;
        m_Fake.properties.vendorID = 0x10DE;
        m_Fake.properties.deviceID = 0x1B80;
        m_Fake.properties.deviceType = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
        std::strcpy(m_Fake.properties.deviceName, "Scripted GPU");
        VkPhysicalDeviceLimits& limits = m_Fake.properties.limits;
        limits.maxColorAttachments = 8;
        limits.maxPerStageDescriptorSampledImages = 16;
        limits.maxPerStageDescriptorStorageBuffers = 4;
        limits.maxUniformBufferRange = 65536;
        limits.maxImageDimension2D = 16384;
        limits.maxImageDimensionCube = 8192;
        limits.maxImageArrayLayers = 2048;
        limits.maxSamplerAnisotropy = 16.0f;
        limits.timestampPeriod = 1.5f;
        m_Fake.features.samplerAnisotropy = VK_TRUE;
        m_Fake.memory.memoryHeapCount = 1;
        m_Fake.memory.memoryHeaps[0] = {256ull << 20, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
        m_Fake.memory.memoryTypeCount = 1;
        m_Fake.memory.memoryTypes[0] = {VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0};
        m_Context.physicalDevice = RecordingVulkanTable::Handle<VkPhysicalDevice>(0x2000);
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_Saved;
        SetupCommandLine(0, nullptr);
    }
    GraphicsCaps Run()
    {
        GraphicsCaps caps;
        InitVulkanGraphicsCaps(caps, m_Context);
        return caps;
    }

    GraphicsCaps m_Saved = GetGraphicsCaps();
    RecordingVulkanTable m_Fake;
    VKContext m_Context = {};
    LogTestCapture m_Capture;
};
} // namespace

TEST_F(VKGraphicsCapsTest, IdentityLinesAndFields)
{
    const GraphicsCaps caps = Run();
    EXPECT_EQ("Scripted GPU", std::string(caps.rendererString.c_str()));
    EXPECT_EQ("NVIDIA", std::string(caps.vendorString.c_str()));
    EXPECT_EQ("0x00001234", std::string(caps.driverVersionString.c_str()));
    EXPECT_EQ("Vulkan 1.0.61 [0x00001234]", std::string(caps.fixedVersionString.c_str()));
    EXPECT_EQ(0x10DE, caps.vendorID);
    EXPECT_EQ(0x1B80, caps.rendererID);
    const std::string all = m_Capture.All();
    EXPECT_NE(std::string::npos, all.find("Vulkan API version 1.0.61\n"
                                          "Vulkan vendor=[NVIDIA] id=[10de]\n"
                                          "Vulkan renderer=[Scripted GPU] id=[1b80]\n"
                                          "Vulkan device type 2\n"
                                          "Vulkan driverversion=[0x00001234] uint=[4660]\n"));
    EXPECT_TRUE(m_Capture.Contains("Vulkan: default RenderTexture HDR format: "));
    EXPECT_EQ(256.0f, caps.videoMemoryMB);
    EXPECT_TRUE(caps.usesReverseZ);
    EXPECT_EQ(1, caps.maxVSyncCount);
    EXPECT_EQ(16, caps.maxAnisoLevel);
    EXPECT_EQ(65536, caps.maxConstantBufferSize);
    EXPECT_EQ(16384, caps.maxTextureSize);
    EXPECT_EQ(8192, caps.maxCubeMapSize);
    EXPECT_EQ(2048, caps.maxTextureArraySlices);
    EXPECT_EQ(4, caps.maxRandomWriteTargets);
    EXPECT_EQ(0x10CEFBu, caps.shaderCaps);
    EXPECT_EQ(31, caps.copyTextureSupport);
    EXPECT_EQ(0u, caps.vulkan.workarounds);
    EXPECT_TRUE(caps.vulkan.useSecondaryCommandBuffers);
    EXPECT_FALSE(GetVKDeviceInfo().hasSeparateSystemHeap);
    EXPECT_EQ(1.5f, GetVKDeviceInfo().timestampPeriod);
}

TEST_F(VKGraphicsCapsTest, VendorWorkaroundsAndLimitClamps)
{
    const struct
    {
        uint32_t vendor;
        uint32_t api;
        uint32_t uniformRange;
        uint32_t workarounds;
        int32_t constantBuffer;
        float scale;
        bool tiled;
    } cases[] = {
        {0x5143, 0x40001E, 65536, kVKWorkaroundKeepAttachment | kVKWorkaroundReadbackCopy |
                                      kVKWorkaroundRecreateCommandPools, 65535, 1.0f, true},
        {0x5143, 0x40001F, 65536, kVKWorkaroundKeepAttachment | kVKWorkaroundReadbackCopy, 65535, 1.0f, true},
        {0x5143, 0x40001F, 32768, kVKWorkaroundKeepAttachment | kVKWorkaroundReadbackCopy, 32768, 1.0f, true},
        {0x13B5, 0x400000, 65536, kVKWorkaroundPushConstants, 65536, 100.0f, true},
        {0x1010, 0x400000, 65536, 0, 65536, 1.0f, true},
        {0x10DE, 0x40001E, 65536, 0, 65536, 1.0f, false},
    };
    for (const auto& c : cases)
    {
        m_Fake.properties.vendorID = c.vendor;
        m_Fake.properties.apiVersion = c.api;
        m_Fake.properties.limits.maxUniformBufferRange = c.uniformRange;
        const GraphicsCaps caps = Run();
        EXPECT_EQ(c.workarounds, caps.vulkan.workarounds) << std::hex << c.vendor;
        EXPECT_EQ(c.constantBuffer, caps.maxConstantBufferSize);
        EXPECT_EQ(c.scale, caps.vendorScaleFactor);
        EXPECT_EQ(c.tiled, caps.hasTiledGPU);
        EXPECT_EQ(c.vendor == 0x1010, caps.isPowerVRGPU);
    }

    m_Fake.properties.limits.maxColorAttachments = 16;
    m_Fake.properties.limits.maxPerStageDescriptorSampledImages = 128;
    m_Fake.features.samplerAnisotropy = VK_FALSE;
    const GraphicsCaps caps = Run();
    EXPECT_EQ(8, caps.maxMRTs);
    EXPECT_EQ(64, caps.maxTexUnits);
    EXPECT_EQ(1, caps.maxAnisoLevel);
    EXPECT_FALSE(caps.hasAnisoFilter);
}

TEST_F(VKGraphicsCapsTest, MemoryHeapsAndTypes)
{
    m_Fake.memory.memoryHeapCount = 1;
    m_Fake.memory.memoryHeaps[0] = {512ull << 20, 0};
    EXPECT_EQ(0.0f, Run().videoMemoryMB);
    EXPECT_FALSE(GetVKDeviceInfo().hasSeparateSystemHeap);

    m_Fake.memory.memoryHeapCount = 2;
    m_Fake.memory.memoryHeaps[0] = {1024ull << 20, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
    m_Fake.memory.memoryHeaps[1] = {4096ull << 20, 0};
    m_Fake.memory.memoryTypeCount = 2;
    m_Fake.memory.memoryTypes[1] = {VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT |
                                        VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT,
                                    1};
    const GraphicsCaps caps = Run();
    EXPECT_EQ(1024.0f, caps.videoMemoryMB);
    EXPECT_TRUE(GetVKDeviceInfo().hasSeparateSystemHeap);
    EXPECT_TRUE(GetVKDeviceInfo().hasCoherentHostMemory);
    EXPECT_TRUE(caps.hasMemorylessRenderTextures);

    // Counts past the arrays are read as the arrays' size.
    m_Fake.memory.memoryHeapCount = 1000;
    m_Fake.memory.memoryTypeCount = 1000;
    Run();
}

TEST_F(VKGraphicsCapsTest, FeaturesShaderMaskAndSecondaryCommandBufferSwitch)
{
    m_Fake.features.geometryShader = VK_TRUE;
    m_Fake.features.tessellationShader = VK_TRUE;
    m_Fake.features.imageCubeArray = VK_TRUE;
    m_Fake.features.shaderClipDistance = VK_TRUE;
    m_Fake.properties.limits.maxVertexOutputComponents = 128;
    m_Fake.properties.limits.maxFragmentInputComponents = 128;
    m_Fake.properties.limits.maxColorAttachments = 4;
    GfxTestCommandLine commandLine;
    commandLine.Set({"-vulkan-disable-secondary-commandbuffers"});
    const GraphicsCaps caps = Run();
    EXPECT_EQ(0x10CEEBu | 0x1000u | 0x30000u | 0x4u | 0x2000u, caps.shaderCaps);
    EXPECT_TRUE(GetVKDeviceInfo().hasClipDistance);
    EXPECT_FALSE(GetVKDeviceInfo().hasWireframe);
    EXPECT_FALSE(caps.vulkan.useSecondaryCommandBuffers);
}

TEST_F(VKGraphicsCapsTest, MirrorOnceAndDebugMarkerFollowTheEnabledExtensions)
{
    EXPECT_FALSE(Run().hasMirrorOnceWrap);
    m_Context.enabledDeviceExtensions.push_back("VK_KHR_sampler_mirror_clamp_to_edge");
    m_Context.enabledDeviceExtensions.push_back("VK_EXT_debug_marker");
    const GraphicsCaps caps = Run();
    EXPECT_TRUE(caps.hasMirrorOnceWrap);
    EXPECT_TRUE(caps.vulkan.hasDebugMarker);
}

TEST_F(LavapipeTest, CapsDescribeTheDevice)
{
    VKContext* context = CreateVKContext();
    ASSERT_NE(nullptr, context);
    GraphicsCaps caps;
    InitVulkanGraphicsCaps(caps, *context);
    EXPECT_EQ(0, std::string(caps.rendererString.c_str()).rfind("llvmpipe", 0)) << caps.rendererString.c_str();
    EXPECT_TRUE(Capture().Contains("Vulkan renderer=[llvmpipe"));
    EXPECT_TRUE(Capture().Contains("Vulkan API version 1."));
    EXPECT_EQ(8, caps.maxMRTs);
    EXPECT_GE(caps.maxTextureSize, 4096);
    EXPECT_NE(0, caps.vulkan.depthStencilFormat);
    EXPECT_TRUE(caps.hasNativeDepthTexture);
    EXPECT_TRUE(caps.hasMirrorOnceWrap);
    // The format answers come from the device: RGBA32 samples and renders, and every vertex float row fetches.
    EXPECT_EQ(4, FindSupportedTextureFormat(TextureFormat(4), false, VK_IMAGE_TILING_OPTIMAL,
                                            VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT, false));
    EXPECT_EQ(0xFu, caps.vertexFormatDimensions[0]);
    EXPECT_NE(0u, caps.formatSupport.masks[8] & 0x8);
}
