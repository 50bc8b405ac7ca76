// The capability pass of the Vulkan device.
#include "Runtime/GfxDevice/vulkan/VKGraphicsCaps.h"

#include <algorithm>

#include "Runtime/GfxDevice/vulkan/VKFormatInfo.h"
#include "Runtime/GfxDevice/vulkan/VKFormatTables.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/CommandLine.h"

const char* const kDisableSecondaryCommandBuffersOption = "vulkan-disable-secondary-commandbuffers";

namespace
{
VKDeviceInfo s_DeviceInfo = {};

enum : uint32_t
{
    kSupportSample = 0x2,
    kSupportRandomWrite = 0x4,
    kSupportRender = 0x8,
    kSupportMSAA2 = 0x10,
    kSupportMSAA4 = 0x20,
    kSupportMSAA8 = 0x40,
    kSupportBlend = 0x80,
    kAutomaticFormatSupport = 0x7E,
};

const GfxFormat kDepthCandidates[] = {GfxFormat(90), GfxFormat(92)};
const GfxFormat kHDRCandidates[] = {GfxFormat(52), GfxFormat(48), GfxFormat(70), GfxFormat(53)};

uint32_t FormatSupportWord(VkPhysicalDevice gpu, GfxFormat format, bool multisample)
{
    const VkFormat vkFormat = GetVkFormat(format);
    const VKFormatInfo& info = GetVKFormatInfo(vkFormat);
    const uint32_t features = info.linearTilingFeatures | info.optimalTilingFeatures;
    uint32_t word = 0;
    if (features & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT)
        word |= kSupportSample;
    if (features & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT)
        word |= kSupportRandomWrite;
    if (features & (VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT | VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT))
        word |= kSupportRender;
    if (features & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT)
        word |= kSupportBlend;
    if (multisample && (word & kSupportRender) && vkFormat != VK_FORMAT_UNDEFINED)
    {
        VkImageFormatProperties properties = {};
        const VkImageUsageFlags usage = IsDepthGfxFormat(format) ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT
                                                                 : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
        if (vulkan.vkGetPhysicalDeviceImageFormatProperties(gpu, vkFormat, VK_IMAGE_TYPE_2D, VK_IMAGE_TILING_OPTIMAL,
                                                             usage, 0, &properties) != VK_SUCCESS)
            properties.sampleCounts = 0;
        if (properties.sampleCounts & VK_SAMPLE_COUNT_2_BIT)
            word |= kSupportMSAA2;
        if (properties.sampleCounts & VK_SAMPLE_COUNT_4_BIT)
            word |= kSupportMSAA4;
        if (properties.sampleCounts & VK_SAMPLE_COUNT_8_BIT)
            word |= kSupportMSAA8;
    }
    return word;
}
} // namespace

const VKDeviceInfo& GetVKDeviceInfo()
{
    return s_DeviceInfo;
}

void InitVulkanGraphicsCaps(GraphicsCaps& caps, const VKContext& context)
{
    const VkPhysicalDevice gpu = context.physicalDevice;
    VkPhysicalDeviceFeatures features = {};
    VkPhysicalDeviceMemoryProperties memory = {};
    vulkan.vkGetPhysicalDeviceFeatures(gpu, &features);
    vulkan.vkGetPhysicalDeviceProperties(gpu, &s_DeviceInfo.properties);
    vulkan.vkGetPhysicalDeviceMemoryProperties(gpu, &memory);
    const VkPhysicalDeviceProperties& properties = s_DeviceInfo.properties;
    s_DeviceInfo.limits = properties.limits;
    const VkPhysicalDeviceLimits& limits = s_DeviceInfo.limits;

    // Memory. The driver's counts are bounded by the arrays they index.
    const uint32_t heapCount = std::min<uint32_t>(memory.memoryHeapCount, VK_MAX_MEMORY_HEAPS);
    const uint32_t typeCount = std::min<uint32_t>(memory.memoryTypeCount, VK_MAX_MEMORY_TYPES);
    float videoMemoryMB = 0.0f;
    for (uint32_t i = 0; i < heapCount; ++i)
    {
        const bool local = (memory.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) != 0;
        if (local)
            videoMemoryMB += float(memory.memoryHeaps[i].size) * (1.0f / 1048576.0f);
        else if (heapCount >= 2)
            s_DeviceInfo.hasSeparateSystemHeap = true;
    }
    bool memoryless = false;
    for (uint32_t i = 0; i < typeCount; ++i)
    {
        const VkMemoryPropertyFlags flags = memory.memoryTypes[i].propertyFlags;
        if (flags & VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT)
            memoryless = true;
        const VkMemoryPropertyFlags coherent = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
        if ((flags & coherent) == coherent)
            s_DeviceInfo.hasCoherentHostMemory = true;
    }

    // Identity. The driver's name field need not be terminated.
    const uint32_t api = properties.apiVersion;
    const int major = int(api >> 22), minor = int((api >> 12) & 0x3FF), patch = int(api & 0xFFF);
    caps.rendererString = CoreString(properties.deviceName, strnlen(properties.deviceName, sizeof(properties.deviceName)));
    caps.driverVersionString = Format("0x%08x", properties.driverVersion);
    caps.driverLibraryString = CoreString();
    caps.vendorID = int32_t(properties.vendorID);
    caps.vendorString = GetVendorString(caps.vendorID);
    caps.rendererID = int32_t(properties.deviceID);
    ConsolePrintf("Vulkan API version %d.%d.%d\n", major, minor, patch);
    ConsolePrintf("Vulkan vendor=[%s] id=[%x]\n", caps.vendorString.c_str(), properties.vendorID);
    ConsolePrintf("Vulkan renderer=[%s] id=[%x]\n", caps.rendererString.c_str(), properties.deviceID);
    ConsolePrintf("Vulkan device type %d\n", int(properties.deviceType));
    ConsolePrintf("Vulkan driverversion=[%s] uint=[%d]\n", caps.driverVersionString.c_str(),
                  int(properties.driverVersion));
    caps.fixedVersionString = Format("Vulkan %d.%d.%d [%s]", major, minor, patch, caps.driverVersionString.c_str());

    const uint32_t vendor = properties.vendorID;
    s_DeviceInfo.isQualcomm = vendor == kVKVendorQualcomm;
    s_DeviceInfo.isARM = vendor == kVKVendorARM;
    s_DeviceInfo.isImagination = vendor == kVKVendorImagination;
    caps.hasTiledGPU = s_DeviceInfo.isImagination || s_DeviceInfo.isQualcomm || s_DeviceInfo.isARM;
    caps.isPowerVRGPU = s_DeviceInfo.isImagination;

    uint32_t shaderCaps = limits.maxColorAttachments >= 8 ? 0x10CEFB : 0x10CEEB;
    caps.videoMemoryMB = videoMemoryMB;
    caps.usesOpenGLTextureCoords = false;
    caps.usesReverseZ = true;
    caps.maxVSyncCount = 1;
    caps.maxAnisoLevel = features.samplerAnisotropy ? std::max(1, int32_t(limits.maxSamplerAnisotropy)) : 1;
    caps.maxTexUnits = int32_t(std::min<uint32_t>(limits.maxPerStageDescriptorSampledImages, 64));
    caps.maxConstantBufferSize =
        s_DeviceInfo.isQualcomm && limits.maxUniformBufferRange == 65536 ? 65535 : int32_t(limits.maxUniformBufferRange);
    caps.maxTextureSize = int32_t(limits.maxImageDimension2D);
    caps.maxCubeMapSize = int32_t(limits.maxImageDimensionCube);
    caps.maxRenderTextureSize = int32_t(limits.maxImageDimension2D);
    caps.maxTextureArraySlices = int32_t(limits.maxImageArrayLayers);
    caps.maxMRTs = int32_t(std::min<uint32_t>(limits.maxColorAttachments, 8));
    caps.maxRandomWriteTargets = int32_t(std::min<uint32_t>(limits.maxPerStageDescriptorStorageBuffers, 8));
    caps.hasAnisoFilter = features.samplerAnisotropy != 0;
    caps.hasMipMaxLevel = true;
    caps.hasMultiSample = true;
    caps.hasMultiSampleAutoResolve = true;
    caps.hasMemorylessRenderTextures = memoryless;
    caps.hasMemorylessMSAA = memoryless;
    caps.hasSeparateMRTBlend = features.independentBlend != 0;
    caps.hasBlendLogicOps = features.logicOp != 0;
    caps.hasBlendAdvanced = false;
    caps.hasBlendAdvancedCoherent = false;
    caps.has32BitIndexBuffer = true;

    // Vertex formats.
    for (int32_t v = 0; v < 13; ++v)
    {
        caps.vertexFormatDimensions[v] = 0;
        for (int32_t c = 1; c <= 4; ++c)
        {
            const VkFormat format = VertexFormatToVk(v, c);
            if (format != VK_FORMAT_UNDEFINED && (GetVKFormatInfo(format).bufferFeatures & VK_FORMAT_FEATURE_VERTEX_BUFFER_BIT))
                caps.vertexFormatDimensions[v] |= 1u << (c - 1);
        }
    }

    // Format support, then the defaults chosen from it.
    for (int32_t f = 0; f < kGfxFormatCount; ++f)
        caps.formatSupport.masks[f] = FormatSupportWord(gpu, GfxFormat(f), caps.hasMultiSample);
    VkFormat depthFormat = GetVkFormat(GfxFormat(0));
    for (GfxFormat candidate : kDepthCandidates)
    {
        if (caps.formatSupport.masks[candidate] & kSupportRender)
        {
            depthFormat = GetVkFormat(candidate);
            break;
        }
    }
    caps.vulkan.depthStencilFormat = depthFormat;
    GfxFormat hdr = GfxFormat(0);
    const uint32_t filterAndBlend =
        VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT | VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT;
    for (GfxFormat candidate : kHDRCandidates)
    {
        if (VKFormatSupportsFeatures(GetVkFormat(candidate), filterAndBlend, false))
        {
            hdr = candidate;
            break;
        }
    }
    for (size_t i = 0; hdr == 0 && i < sizeof(kHDRCandidates) / sizeof(kHDRCandidates[0]); ++i)
        if (caps.formatSupport.masks[kHDRCandidates[i]] & kSupportRender)
            hdr = kHDRCandidates[i];
    caps.vulkan.defaultHDRRenderTextureFormat = GfxFormatToRenderTextureFormat(hdr);
    for (int32_t f = 140; f <= 143; ++f)
        caps.formatSupport.masks[f] = kAutomaticFormatSupport;
    ConsolePrintf("Vulkan: default RenderTexture HDR format: %d (%d)\n", caps.vulkan.defaultHDRRenderTextureFormat,
                  int(GetRenderTextureVkFormat(RenderTextureFormat(caps.vulkan.defaultHDRRenderTextureFormat), false)));

    caps.hasMirrorOnceWrap = context.IsDeviceExtensionEnabled(kMirrorClampToEdgeExtension);
    caps.vulkan.hasDebugMarker = context.IsDeviceExtensionEnabled("VK_EXT_debug_marker");
    caps.hasNativeQuad = false;
    caps.has3DTextures = true;
    caps.npot = 2;
    caps.hasRenderToCubemap = true;
    caps.has3DRenderTextures = false;
    caps.hasRawShadowDepthSampling = true;
    caps.hasNativeDepthTexture = IsGfxFormatSupported(caps, GfxFormat(142), 0, 0);
    caps.hasDepthBufferSampling = caps.hasNativeDepthTexture && depthFormat != VK_FORMAT_UNDEFINED &&
                                  VKFormatSupportsFeatures(depthFormat, VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT, false);
    caps.hasNativeShadowMap = IsGfxFormatSupported(caps, GfxFormat(143), 0, 0);
    caps.sparseTextures = 0;
    caps.copyTextureSupport = 31;

    if (features.geometryShader == 1)
        shaderCaps |= 0x1000;
    if (features.tessellationShader == 1)
        shaderCaps |= 0x30000;
    if (limits.maxVertexOutputComponents >= 128 && limits.maxFragmentInputComponents >= 128)
        shaderCaps |= 0x4;
    if (features.imageCubeArray == 1)
        shaderCaps |= 0x2000;
    caps.shaderCaps = shaderCaps;
    s_DeviceInfo.hasClipDistance = features.shaderClipDistance == 1;
    s_DeviceInfo.hasWireframe = features.fillModeNonSolid == 1;
    s_DeviceInfo.timestampPeriod = limits.timestampPeriod;

    uint32_t workarounds = 0;
    if (s_DeviceInfo.isQualcomm)
    {
        workarounds |= kVKWorkaroundKeepAttachment | kVKWorkaroundReadbackCopy;
        if (api <= 0x40001E)
            workarounds |= kVKWorkaroundRecreateCommandPools;
    }
    if (s_DeviceInfo.isARM)
    {
        workarounds |= kVKWorkaroundPushConstants;
        caps.vendorScaleFactor = 100.0f;
    }
    caps.vulkan.workarounds = workarounds;
    caps.vulkan.useSecondaryCommandBuffers = !HasCommandLineArgument(kDisableSecondaryCommandBuffersOption);
}
