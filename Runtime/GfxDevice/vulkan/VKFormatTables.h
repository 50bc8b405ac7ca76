// The Vulkan back end's translation of the engine's formats: GfxFormat, TextureFormat (with sRGB variants,
// fallback chains and swizzles), RenderTextureFormat, depth-buffer and vertex formats to VkFormat; and the format
// questions texture creation asks, answered from the device's own format features (VKFormatInfo). Every lookup
// accepts any value: values outside a table answer VK_FORMAT_UNDEFINED, "no format" or "unsupported".
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"

enum : int32_t
{
    kVKTextureFormatRows = 66,
    kVKRenderTextureFormatRows = 32,
    kVKSwizzleCount = 7,
    kVKVertexFormatRows = 13,
};

VkFormat GetVkFormat(GfxFormat format);

struct VkFormatAndSwizzle
{
    VkFormat format;
    VkComponentMapping swizzle;
};
// The row's format (its sRGB column when srgb); the mapping is the identity when the row has no swizzle or no
// format.
VkFormatAndSwizzle GetVkFormatAndSwizzle(TextureFormat format, bool srgb);
// The row's format when it needs no swizzle, else VK_FORMAT_UNDEFINED.
VkFormat GetVkFormatNoSwizzle(TextureFormat format, bool srgb);
// The format itself or the first on its fallback chain whose VkFormat has every required feature for the tiling
// (and needs no swizzle unless allowed); kTexFormatNone when the chain ends first.
TextureFormat FindSupportedTextureFormat(TextureFormat format, bool srgb, VkImageTiling tiling,
                                         VkFormatFeatureFlags required, bool allowSwizzle);
// Every feature present for the tiling (VK_IMAGE_TILING_LINEAR selects the linear features).
bool IsVkFormatFeatureSupported(VkFormat format, VkImageTiling tiling, VkFormatFeatureFlags features);

// The device's depth-stencil format (from the capabilities) answers RenderTextureFormat 1.
VkFormat GetRenderTextureVkFormat(RenderTextureFormat format, bool srgb);
// 0 none, 1 16-bit depth, any other value the device's depth-stencil format (16-bit when sampled and the device's
// format cannot be sampled).
VkFormat GetDepthVkFormat(int32_t depthBufferFormat, bool sampled);
// The vertex channel format with 1 to 4 components.
VkFormat VertexFormatToVk(int32_t channelFormat, int32_t dimension);

// Fills the device's format features once per process (the first device's answer holds), with the vendor
// adjustments: ARM blends B10G11R11, and the 10-10-10-2 render texture uses A2B10G10R10 where only it renders.
void InitVkFormatTable(VkPhysicalDevice physicalDevice);
