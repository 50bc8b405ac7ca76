// The Vulkan format translation tables.
#include "Runtime/GfxDevice/vulkan/VKFormatTables.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/vulkan/VKFormatInfo.h"

namespace
{
#define F(name) VK_FORMAT_##name
const VkFormat kGfxFormatToVk[kGfxFormatCount] = {
    F(UNDEFINED), F(R8_SRGB), F(R8G8_SRGB), F(R8G8B8_SRGB), F(R8G8B8A8_SRGB), F(R8_UNORM), F(R8G8_UNORM),
    F(R8G8B8_UNORM), F(R8G8B8A8_UNORM), F(R8_SNORM), F(R8G8_SNORM), F(R8G8B8_SNORM), F(R8G8B8A8_SNORM),
    F(R8_UINT), F(R8G8_UINT), F(R8G8B8_UINT), F(R8G8B8A8_UINT), F(R8_SINT), F(R8G8_SINT), F(R8G8B8_SINT),
    F(R8G8B8A8_SINT), F(R16_UNORM), F(R16G16_UNORM), F(R16G16B16_UNORM), F(R16G16B16A16_UNORM), F(R16_SNORM),
    F(R16G16_SNORM), F(R16G16B16_SNORM), F(R16G16B16A16_SNORM), F(R16_UINT), F(R16G16_UINT), F(R16G16B16_UINT),
    F(R16G16B16A16_UINT), F(R16_SINT), F(R16G16_SINT), F(R16G16B16_SINT), F(R16G16B16A16_SINT), F(R32_UINT),
    F(R32G32_UINT), F(R32G32B32_UINT), F(R32G32B32A32_UINT), F(R32_SINT), F(R32G32_SINT), F(R32G32B32_SINT),
    F(R32G32B32A32_SINT), F(R16_SFLOAT), F(R16G16_SFLOAT), F(R16G16B16_SFLOAT), F(R16G16B16A16_SFLOAT),
    F(R32_SFLOAT), F(R32G32_SFLOAT), F(R32G32B32_SFLOAT), F(R32G32B32A32_SFLOAT), F(A2R10G10B10_UNORM_PACK32),
    F(A2R10G10B10_UINT_PACK32), F(A2R10G10B10_SINT_PACK32), F(E5B9G9R9_UFLOAT_PACK32),
    F(B10G11R11_UFLOAT_PACK32), F(R8_UNORM), F(R16_UNORM), F(B8G8R8_SRGB), F(B8G8R8A8_SRGB), F(B8G8R8_UNORM),
    F(B8G8R8A8_UNORM), F(B8G8R8_SNORM), F(B8G8R8A8_SNORM), F(B8G8R8_UINT), F(B8G8R8A8_UINT), F(B8G8R8_SINT),
    F(B8G8R8A8_SINT), F(A2R10G10B10_UNORM_PACK32), F(A2R10G10B10_UINT_PACK32), F(UNDEFINED), F(UNDEFINED),
    F(UNDEFINED), F(UNDEFINED), F(UNDEFINED), F(UNDEFINED), F(B4G4R4A4_UNORM_PACK16), F(R4G4B4A4_UNORM_PACK16),
    F(B5G6R5_UNORM_PACK16), F(R5G6B5_UNORM_PACK16), F(R5G5B5A1_UNORM_PACK16), F(A1R5G5B5_UNORM_PACK16),
    F(B5G5R5A1_UNORM_PACK16), F(R8G8B8A8_SRGB), F(R8G8B8A8_UNORM), F(R32G32B32A32_SFLOAT), F(D16_UNORM),
    F(X8_D24_UNORM_PACK32), F(D24_UNORM_S8_UINT), F(D32_SFLOAT), F(D32_SFLOAT_S8_UINT), F(S8_UINT),
    F(BC1_RGB_SRGB_BLOCK), F(BC1_RGB_UNORM_BLOCK), F(BC2_SRGB_BLOCK), F(BC2_UNORM_BLOCK), F(BC3_SRGB_BLOCK),
    F(BC3_UNORM_BLOCK), F(BC4_UNORM_BLOCK), F(BC4_SNORM_BLOCK), F(BC5_UNORM_BLOCK), F(BC5_SNORM_BLOCK),
    F(BC6H_UFLOAT_BLOCK), F(BC6H_SFLOAT_BLOCK), F(BC7_SRGB_BLOCK), F(BC7_UNORM_BLOCK), F(UNDEFINED), F(UNDEFINED),
    F(UNDEFINED), F(UNDEFINED), F(UNDEFINED), F(UNDEFINED), F(UNDEFINED), F(UNDEFINED),
    F(ETC2_R8G8B8_UNORM_BLOCK), F(ETC2_R8G8B8_SRGB_BLOCK), F(ETC2_R8G8B8_UNORM_BLOCK),
    F(ETC2_R8G8B8A1_SRGB_BLOCK), F(ETC2_R8G8B8A1_UNORM_BLOCK), F(ETC2_R8G8B8A8_SRGB_BLOCK),
    F(ETC2_R8G8B8A8_UNORM_BLOCK), F(EAC_R11_UNORM_BLOCK), F(EAC_R11_SNORM_BLOCK), F(EAC_R11G11_UNORM_BLOCK),
    F(EAC_R11G11_SNORM_BLOCK), F(ASTC_4x4_SRGB_BLOCK), F(ASTC_4x4_UNORM_BLOCK), F(ASTC_5x5_SRGB_BLOCK),
    F(ASTC_5x5_UNORM_BLOCK), F(ASTC_6x6_SRGB_BLOCK), F(ASTC_6x6_UNORM_BLOCK), F(ASTC_8x8_SRGB_BLOCK),
    F(ASTC_8x8_UNORM_BLOCK), F(ASTC_10x10_SRGB_BLOCK), F(ASTC_10x10_UNORM_BLOCK), F(ASTC_12x12_SRGB_BLOCK),
    F(ASTC_12x12_UNORM_BLOCK), F(UNDEFINED), F(R8G8B8A8_UNORM), F(R16G16B16A16_SFLOAT), F(D24_UNORM_S8_UINT),
    F(X8_D24_UNORM_PACK32), F(UNDEFINED)};

struct TextureFormatRow
{
    VkFormat format;
    VkFormat srgbFormat;
    int8_t fallback; // 0 ends the chain
    int8_t swizzle;  // -1 identity
};
// Rows without a Vulkan format fall back to RGBA32 (4), except the ones with no fallback (21, 37 to 40).
#define NONE {F(UNDEFINED), F(UNDEFINED), 4, -1}
#define END {F(UNDEFINED), F(UNDEFINED), 0, -1}
#define ASTC(n) {F(ASTC_##n##_UNORM_BLOCK), F(ASTC_##n##_SRGB_BLOCK), 4, -1}
const TextureFormatRow kTextureFormatToVk[kVKTextureFormatRows] = {
    NONE,                                                            // 0
    {F(R8_UNORM), F(UNDEFINED), 4, 5},                               // 1 Alpha8
    {F(R4G4B4A4_UNORM_PACK16), F(UNDEFINED), 4, 1},                  // 2 ARGB4444
    {F(R8G8B8_UNORM), F(R8G8B8_SRGB), 4, 4},                         // 3 RGB24
    {F(R8G8B8A8_UNORM), F(R8G8B8A8_SRGB), 0, -1},                    // 4 RGBA32
    {F(R8G8B8A8_UNORM), F(R8G8B8A8_SRGB), 4, 1},                     // 5 ARGB32
    {F(R32G32B32A32_SFLOAT), F(UNDEFINED), 20, 6},                   // 6
    {F(R5G6B5_UNORM_PACK16), F(UNDEFINED), 4, -1},                   // 7 RGB565
    {F(R8G8B8A8_UNORM), F(UNDEFINED), 4, 2},                         // 8
    {F(R16_UNORM), F(UNDEFINED), 18, 0},                             // 9 R16
    {F(BC1_RGB_UNORM_BLOCK), F(BC1_RGB_SRGB_BLOCK), 4, -1},          // 10 DXT1
    {F(BC2_UNORM_BLOCK), F(BC2_SRGB_BLOCK), 4, -1},                  // 11
    {F(BC3_UNORM_BLOCK), F(BC3_SRGB_BLOCK), 4, -1},                  // 12 DXT5
    {F(R4G4B4A4_UNORM_PACK16), F(UNDEFINED), 4, -1},                 // 13 RGBA4444
    {F(R8G8B8A8_UNORM), F(R8G8B8A8_SRGB), 4, 3},                     // 14 BGRA32
    {F(R16_SFLOAT), F(UNDEFINED), 16, -1},                           // 15 RHalf
    {F(R16G16_SFLOAT), F(UNDEFINED), 17, -1},                        // 16 RGHalf
    {F(R16G16B16A16_SFLOAT), F(UNDEFINED), 0, -1},                   // 17 RGBAHalf
    {F(R32_SFLOAT), F(UNDEFINED), 15, -1},                           // 18 RFloat
    {F(R32G32_SFLOAT), F(UNDEFINED), 16, -1},                        // 19 RGFloat
    {F(R32G32B32A32_SFLOAT), F(UNDEFINED), 17, -1},                  // 20 RGBAFloat
    END,                                                             // 21 YUY2
    {F(E5B9G9R9_UFLOAT_PACK32), F(UNDEFINED), 0, -1},                // 22 RGB9e5
    {F(R32G32B32_SFLOAT), F(UNDEFINED), 20, -1},                     // 23
    {F(BC6H_UFLOAT_BLOCK), F(UNDEFINED), 16, -1},                    // 24 BC6H
    {F(BC7_UNORM_BLOCK), F(BC7_SRGB_BLOCK), 4, -1},                  // 25 BC7
    {F(BC4_UNORM_BLOCK), F(UNDEFINED), 4, -1},                       // 26 BC4
    {F(BC5_UNORM_BLOCK), F(UNDEFINED), 4, -1},                       // 27 BC5
    NONE, NONE, NONE, NONE, NONE, NONE,                              // 28 to 33
    {F(ETC2_R8G8B8_UNORM_BLOCK), F(ETC2_R8G8B8_SRGB_BLOCK), 4, -1},  // 34 ETC RGB4
    NONE, NONE,                                                      // 35, 36
    END, END, END, END,                                              // 37 to 40
    {F(EAC_R11_UNORM_BLOCK), F(UNDEFINED), 15, -1},                  // 41
    {F(EAC_R11_SNORM_BLOCK), F(UNDEFINED), 15, -1},                  // 42
    {F(EAC_R11G11_UNORM_BLOCK), F(UNDEFINED), 16, -1},               // 43
    {F(EAC_R11G11_SNORM_BLOCK), F(UNDEFINED), 16, -1},               // 44
    {F(ETC2_R8G8B8_UNORM_BLOCK), F(ETC2_R8G8B8_SRGB_BLOCK), 4, -1},  // 45
    {F(ETC2_R8G8B8A1_UNORM_BLOCK), F(ETC2_R8G8B8A1_SRGB_BLOCK), 4, -1}, // 46
    {F(ETC2_R8G8B8A8_UNORM_BLOCK), F(ETC2_R8G8B8A8_SRGB_BLOCK), 4, -1}, // 47
    ASTC(4x4), ASTC(5x5), ASTC(6x6), ASTC(8x8), ASTC(10x10), ASTC(12x12), // 48 to 53
    ASTC(4x4), ASTC(5x5), ASTC(6x6), ASTC(8x8), ASTC(10x10), ASTC(12x12), // 54 to 59
    NONE, NONE,                                                      // 60, 61
    {F(R8G8_UNORM), F(UNDEFINED), 16, -1},                           // 62 RG16
    {F(R8_UNORM), F(UNDEFINED), 15, -1},                             // 63 R8
    NONE, NONE,                                                      // 64, 65
};
#undef NONE
#undef END
#undef ASTC

#define S(name) VK_COMPONENT_SWIZZLE_##name
const VkComponentMapping kSwizzles[kVKSwizzleCount] = {
    {S(R), S(R), S(R), S(R)}, {S(G), S(B), S(A), S(R)},       {S(B), S(G), S(R), S(ONE)},
    {S(B), S(G), S(R), S(A)}, {S(R), S(G), S(B), S(ONE)},     {S(ZERO), S(ZERO), S(ZERO), S(R)},
    {S(G), S(B), S(R), S(A)}};
const VkComponentMapping kIdentitySwizzle = {S(IDENTITY), S(IDENTITY), S(IDENTITY), S(IDENTITY)};
#undef S

// Entry 1 (depth) is the device's depth-stencil format; entry 8 may be exchanged by InitVkFormatTable.
VkFormat s_RenderTextureToVk[kVKRenderTextureFormatRows] = {
    F(R8G8B8A8_UNORM), F(UNDEFINED), F(R16G16B16A16_SFLOAT), F(D16_UNORM), F(R5G6B5_UNORM_PACK16),
    F(R4G4B4A4_UNORM_PACK16), F(A1R5G5B5_UNORM_PACK16), F(UNDEFINED), F(A2R10G10B10_UNORM_PACK32), F(UNDEFINED),
    F(R16G16B16A16_UNORM), F(R32G32B32A32_SFLOAT), F(R32G32_SFLOAT), F(R16G16_SFLOAT), F(R32_SFLOAT),
    F(R16_SFLOAT), F(R8_UNORM), F(R32G32B32A32_SINT), F(R32G32_SINT), F(R32_SINT), F(B8G8R8A8_UNORM),
    F(UNDEFINED), F(B10G11R11_UFLOAT_PACK32), F(R16G16_UNORM), F(R16G16B16A16_UINT), F(R8G8_UNORM)};
VkFormat s_RenderTextureToVkSRGB[kVKRenderTextureFormatRows] = {
    F(R8G8B8A8_SRGB), F(UNDEFINED), F(R16G16B16A16_SFLOAT), F(D16_UNORM), F(R5G6B5_UNORM_PACK16),
    F(R4G4B4A4_UNORM_PACK16), F(A1R5G5B5_UNORM_PACK16), F(UNDEFINED), F(A2R10G10B10_UNORM_PACK32), F(UNDEFINED),
    F(R16G16B16A16_UNORM), F(R32G32B32A32_SFLOAT), F(R32G32_SFLOAT), F(R16G16_SFLOAT), F(R32_SFLOAT),
    F(R16_SFLOAT), F(R8_UNORM), F(R32G32B32A32_SINT), F(R32G32_SINT), F(R32_SINT), F(B8G8R8A8_SRGB),
    F(UNDEFINED), F(B10G11R11_UFLOAT_PACK32), F(R16G16_UNORM), F(R16G16B16A16_UINT), F(R8G8_UNORM)};

// Per vertex channel format, the VkFormat of 1 to 4 components.
#define V(a, b, c, d) {F(a), F(b), F(c), F(d)}
const VkFormat kVertexFormatToVk[kVKVertexFormatRows][4] = {
    V(R32_SFLOAT, R32G32_SFLOAT, R32G32B32_SFLOAT, R32G32B32A32_SFLOAT),
    V(R16_SFLOAT, R16G16_SFLOAT, R16G16B16_SFLOAT, R16G16B16A16_SFLOAT),
    V(R8_UNORM, R8G8_UNORM, R8G8B8_UNORM, R8G8B8A8_UNORM), // colour
    V(R8_UNORM, R8G8_UNORM, R8G8B8_UNORM, R8G8B8A8_UNORM),
    V(R8_SNORM, R8G8_SNORM, R8G8B8_SNORM, R8G8B8A8_SNORM),
    V(R16_UNORM, R16G16_UNORM, R16G16B16_UNORM, R16G16B16A16_UNORM),
    V(R16_SNORM, R16G16_SNORM, R16G16B16_SNORM, R16G16B16A16_SNORM),
    V(R8_UINT, R8G8_UINT, R8G8B8_UINT, R8G8B8A8_UINT),
    V(R8_SINT, R8G8_SINT, R8G8B8_SINT, R8G8B8A8_SINT),
    V(R16_UINT, R16G16_UINT, R16G16B16_UINT, R16G16B16A16_UINT),
    V(R16_SINT, R16G16_SINT, R16G16B16_SINT, R16G16B16A16_SINT),
    V(R32_UINT, R32G32_UINT, R32G32B32_UINT, R32G32B32A32_UINT),
    V(R32_SINT, R32G32_SINT, R32G32B32_SINT, R32G32B32A32_SINT)};
#undef V
#undef F

bool InTable(int32_t value, int32_t count)
{
    return value >= 0 && value < count;
}

struct ARMAdjustedQuery
{
    VkPhysicalDevice physicalDevice;
    bool isARM;
};

void QueryWithAdjustments(void* userData, int32_t format, uint32_t masks[3])
{
    const ARMAdjustedQuery& query = *static_cast<const ARMAdjustedQuery*>(userData);
    VkFormatProperties properties = {};
    vulkan.vkGetPhysicalDeviceFormatProperties(query.physicalDevice, VkFormat(format), &properties);
    masks[0] = properties.linearTilingFeatures;
    masks[1] = properties.optimalTilingFeatures;
    masks[2] = properties.bufferFeatures;
    if (query.isARM && format == VK_FORMAT_B10G11R11_UFLOAT_PACK32)
        masks[1] |= VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT;
}
} // namespace

VkFormat GetVkFormat(GfxFormat format)
{
    return InTable(format, kGfxFormatCount) ? kGfxFormatToVk[format] : VK_FORMAT_UNDEFINED;
}

VkFormatAndSwizzle GetVkFormatAndSwizzle(TextureFormat format, bool srgb)
{
    if (!InTable(format, kVKTextureFormatRows))
        return {VK_FORMAT_UNDEFINED, kIdentitySwizzle};
    const TextureFormatRow& row = kTextureFormatToVk[format];
    const VkFormat vkFormat = srgb ? row.srgbFormat : row.format;
    const bool swizzled = row.swizzle >= 0 && vkFormat != VK_FORMAT_UNDEFINED;
    return {vkFormat, swizzled ? kSwizzles[row.swizzle] : kIdentitySwizzle};
}

VkFormat GetVkFormatNoSwizzle(TextureFormat format, bool srgb)
{
    if (!InTable(format, kVKTextureFormatRows) || kTextureFormatToVk[format].swizzle >= 0)
        return VK_FORMAT_UNDEFINED;
    return srgb ? kTextureFormatToVk[format].srgbFormat : kTextureFormatToVk[format].format;
}

bool IsVkFormatFeatureSupported(VkFormat format, VkImageTiling tiling, VkFormatFeatureFlags features)
{
    return VKFormatSupportsFeatures(format, features, tiling == VK_IMAGE_TILING_LINEAR);
}

TextureFormat FindSupportedTextureFormat(TextureFormat format, bool srgb, VkImageTiling tiling,
                                         VkFormatFeatureFlags required, bool allowSwizzle)
{
    // Each step leaves the row it came from, and no chain is longer than the table: a bound keeps a faulty
    // table from looping.
    for (int32_t steps = 0; steps < kVKTextureFormatRows && InTable(format, kVKTextureFormatRows) && format != 0;
         ++steps)
    {
        const TextureFormatRow& row = kTextureFormatToVk[format];
        const VkFormat vkFormat = srgb ? row.srgbFormat : row.format;
        if (vkFormat != VK_FORMAT_UNDEFINED && IsVkFormatFeatureSupported(vkFormat, tiling, required) &&
            (allowSwizzle || row.swizzle < 0))
            return format;
        format = TextureFormat(row.fallback);
    }
    return kTexFormatNone;
}

VkFormat GetRenderTextureVkFormat(RenderTextureFormat format, bool srgb)
{
    if (format == kRTFormatDepth)
        return VkFormat(GetGraphicsCaps().vulkan.depthStencilFormat);
    if (!InTable(format, kVKRenderTextureFormatRows))
        return VK_FORMAT_UNDEFINED;
    return srgb ? s_RenderTextureToVkSRGB[format] : s_RenderTextureToVk[format];
}

VkFormat GetDepthVkFormat(int32_t depthBufferFormat, bool sampled)
{
    if (depthBufferFormat == 0)
        return VK_FORMAT_UNDEFINED;
    if (depthBufferFormat == 1)
        return VK_FORMAT_D16_UNORM;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (sampled && !caps.hasDepthBufferSampling)
        return VK_FORMAT_D16_UNORM;
    return VkFormat(caps.vulkan.depthStencilFormat);
}

VkFormat VertexFormatToVk(int32_t channelFormat, int32_t dimension)
{
    if (!InTable(channelFormat, kVKVertexFormatRows) || dimension < 1 || dimension > 4)
        return VK_FORMAT_UNDEFINED;
    return kVertexFormatToVk[channelFormat][dimension - 1];
}

void InitVkFormatTable(VkPhysicalDevice physicalDevice)
{
    VkPhysicalDeviceProperties properties = {};
    vulkan.vkGetPhysicalDeviceProperties(physicalDevice, &properties);
    ARMAdjustedQuery query = {physicalDevice, properties.vendorID == 0x13B5};
    if (!FillVKFormatFeatures(&QueryWithAdjustments, &query))
        return;
    const uint32_t sampleAndRender = VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT;
    if (!VKFormatSupportsFeatures(VK_FORMAT_A2R10G10B10_UNORM_PACK32, sampleAndRender, false) &&
        VKFormatSupportsFeatures(VK_FORMAT_A2B10G10R10_UNORM_PACK32, sampleAndRender, false))
    {
        s_RenderTextureToVk[kRTFormatARGB2101010] = VK_FORMAT_A2B10G10R10_UNORM_PACK32;
        s_RenderTextureToVkSRGB[kRTFormatARGB2101010] = VK_FORMAT_A2B10G10R10_UNORM_PACK32;
    }
}
