// The Vulkan format tables as data, and the format questions answered from a scripted device's features.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/vulkan/VKFormatInfo.h"
#include "Runtime/GfxDevice/vulkan/VKFormatTables.h"

namespace
{
const uint32_t kSample = VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT;
const uint32_t kEverything = 0x1FFFF;

// One scripted GPU for the whole process (the first device's features hold): everything, except BC7 and
// A2R10G10B10 (sampled only), and RGBA32 that is linear-only.
class VKFormatFeaturesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RecordingVulkanTable fake;
        for (int32_t f = 1; f < kVKFormatCount; ++f)
            fake.formats[VkFormat(f)] = {kEverything, kEverything, kEverything};
        fake.formats[VK_FORMAT_BC7_UNORM_BLOCK] = {};
        fake.formats[VK_FORMAT_A2R10G10B10_UNORM_PACK32] = {kSample, kSample, 0};
        fake.properties.vendorID = 0x13B5;
        fake.formats[VK_FORMAT_B10G11R11_UFLOAT_PACK32] = {0, kSample, 0};
        InitVkFormatTable(RecordingVulkanTable::Handle<VkPhysicalDevice>(0x2000));
    }
};
} // namespace

TEST(VKFormatTablesTest, GfxFormatRowsAndBounds)
{
    const struct
    {
        int32_t format;
        VkFormat expected;
    } cases[] = {{0, VK_FORMAT_UNDEFINED},
                 {4, VK_FORMAT_R8G8B8A8_SRGB},
                 {8, VK_FORMAT_R8G8B8A8_UNORM},
                 {57, VK_FORMAT_B10G11R11_UFLOAT_PACK32},
                 {58, VK_FORMAT_R8_UNORM},
                 {71, VK_FORMAT_A2R10G10B10_UINT_PACK32},
                 {75, VK_FORMAT_UNDEFINED},
                 {92, VK_FORMAT_D32_SFLOAT_S8_UINT},
                 {110, VK_FORMAT_UNDEFINED},
                 {138, VK_FORMAT_ASTC_12x12_UNORM_BLOCK},
                 {140, VK_FORMAT_R8G8B8A8_UNORM},
                 {141, VK_FORMAT_R16G16B16A16_SFLOAT},
                 {142, VK_FORMAT_D24_UNORM_S8_UINT},
                 {143, VK_FORMAT_X8_D24_UNORM_PACK32},
                 {144, VK_FORMAT_UNDEFINED},
                 {145, VK_FORMAT_UNDEFINED},
                 {-1, VK_FORMAT_UNDEFINED},
                 {INT32_MAX, VK_FORMAT_UNDEFINED}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, GetVkFormat(GfxFormat(c.format))) << c.format;
}

TEST(VKFormatTablesTest, TextureRowsSwizzlesAndBounds)
{
    VkFormatAndSwizzle argb = GetVkFormatAndSwizzle(TextureFormat(5), false);
    EXPECT_EQ(VK_FORMAT_R8G8B8A8_UNORM, argb.format);
    EXPECT_EQ(VK_COMPONENT_SWIZZLE_G, argb.swizzle.r);
    EXPECT_EQ(VK_COMPONENT_SWIZZLE_B, argb.swizzle.g);
    EXPECT_EQ(VK_COMPONENT_SWIZZLE_A, argb.swizzle.b);
    EXPECT_EQ(VK_COMPONENT_SWIZZLE_R, argb.swizzle.a);
    VkFormatAndSwizzle argbSRGB = GetVkFormatAndSwizzle(TextureFormat(5), true);
    EXPECT_EQ(VK_FORMAT_R8G8B8A8_SRGB, argbSRGB.format);
    EXPECT_EQ(VK_COMPONENT_SWIZZLE_G, argbSRGB.swizzle.r);

    const struct
    {
        int32_t format;
        bool srgb;
        VkFormat withSwizzle;
        VkFormat noSwizzle;
        VkComponentSwizzle r;
    } cases[] = {
        {1, false, VK_FORMAT_R8_UNORM, VK_FORMAT_UNDEFINED, VK_COMPONENT_SWIZZLE_ZERO},
        {1, true, VK_FORMAT_UNDEFINED, VK_FORMAT_UNDEFINED, VK_COMPONENT_SWIZZLE_IDENTITY},
        {4, true, VK_FORMAT_R8G8B8A8_SRGB, VK_FORMAT_R8G8B8A8_SRGB, VK_COMPONENT_SWIZZLE_IDENTITY},
        {9, false, VK_FORMAT_R16_UNORM, VK_FORMAT_UNDEFINED, VK_COMPONENT_SWIZZLE_R},
        {14, false, VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_UNDEFINED, VK_COMPONENT_SWIZZLE_B},
        {25, true, VK_FORMAT_BC7_SRGB_BLOCK, VK_FORMAT_BC7_SRGB_BLOCK, VK_COMPONENT_SWIZZLE_IDENTITY},
        {59, false, VK_FORMAT_ASTC_12x12_UNORM_BLOCK, VK_FORMAT_ASTC_12x12_UNORM_BLOCK,
         VK_COMPONENT_SWIZZLE_IDENTITY},
        {63, false, VK_FORMAT_R8_UNORM, VK_FORMAT_R8_UNORM, VK_COMPONENT_SWIZZLE_IDENTITY},
        {65, false, VK_FORMAT_UNDEFINED, VK_FORMAT_UNDEFINED, VK_COMPONENT_SWIZZLE_IDENTITY},
        {66, false, VK_FORMAT_UNDEFINED, VK_FORMAT_UNDEFINED, VK_COMPONENT_SWIZZLE_IDENTITY},
        {-3, false, VK_FORMAT_UNDEFINED, VK_FORMAT_UNDEFINED, VK_COMPONENT_SWIZZLE_IDENTITY},
    };
    for (const auto& c : cases)
    {
        const VkFormatAndSwizzle result = GetVkFormatAndSwizzle(TextureFormat(c.format), c.srgb);
        EXPECT_EQ(c.withSwizzle, result.format) << c.format;
        EXPECT_EQ(c.r, result.swizzle.r) << c.format;
        EXPECT_EQ(c.noSwizzle, GetVkFormatNoSwizzle(TextureFormat(c.format), c.srgb)) << c.format;
    }
}

TEST(VKFormatTablesTest, RenderTextureDepthAndVertexFormats)
{
    GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps().vulkan.depthStencilFormat = VK_FORMAT_D32_SFLOAT_S8_UINT;
    GetGraphicsCaps().hasDepthBufferSampling = false;
    EXPECT_EQ(VK_FORMAT_D32_SFLOAT_S8_UINT, GetRenderTextureVkFormat(kRTFormatDepth, false));
    EXPECT_EQ(VK_FORMAT_R8G8B8A8_SRGB, GetRenderTextureVkFormat(kRTFormatARGB32, true));
    EXPECT_EQ(VK_FORMAT_B8G8R8A8_SRGB, GetRenderTextureVkFormat(kRTFormatBGRA32, true));
    EXPECT_EQ(VK_FORMAT_R8G8_UNORM, GetRenderTextureVkFormat(kRTFormatRG16, false));
    EXPECT_EQ(VK_FORMAT_UNDEFINED, GetRenderTextureVkFormat(RenderTextureFormat(26), false));
    EXPECT_EQ(VK_FORMAT_UNDEFINED, GetRenderTextureVkFormat(RenderTextureFormat(32), false));
    EXPECT_EQ(VK_FORMAT_UNDEFINED, GetRenderTextureVkFormat(RenderTextureFormat(-5), true));
    EXPECT_EQ(VK_FORMAT_UNDEFINED, GetDepthVkFormat(0, false));
    EXPECT_EQ(VK_FORMAT_D16_UNORM, GetDepthVkFormat(1, false));
    EXPECT_EQ(VK_FORMAT_D32_SFLOAT_S8_UINT, GetDepthVkFormat(2, false));
    EXPECT_EQ(VK_FORMAT_D16_UNORM, GetDepthVkFormat(2, true));
    GetGraphicsCaps() = saved;

    const struct
    {
        int32_t channel, dimension;
        VkFormat expected;
    } cases[] = {{0, 1, VK_FORMAT_R32_SFLOAT},          {0, 4, VK_FORMAT_R32G32B32A32_SFLOAT},
                 {1, 3, VK_FORMAT_R16G16B16_SFLOAT},    {2, 4, VK_FORMAT_R8G8B8A8_UNORM},
                 {3, 2, VK_FORMAT_R8G8_UNORM},          {4, 4, VK_FORMAT_R8G8B8A8_SNORM},
                 {5, 1, VK_FORMAT_R16_UNORM},           {6, 4, VK_FORMAT_R16G16B16A16_SNORM},
                 {7, 2, VK_FORMAT_R8G8_UINT},           {8, 3, VK_FORMAT_R8G8B8_SINT},
                 {9, 4, VK_FORMAT_R16G16B16A16_UINT},   {10, 1, VK_FORMAT_R16_SINT},
                 {11, 3, VK_FORMAT_R32G32B32_UINT},     {12, 4, VK_FORMAT_R32G32B32A32_SINT},
                 {13, 1, VK_FORMAT_UNDEFINED},          {-1, 1, VK_FORMAT_UNDEFINED},
                 {0, 0, VK_FORMAT_UNDEFINED},           {0, 5, VK_FORMAT_UNDEFINED}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, VertexFormatToVk(c.channel, c.dimension)) << c.channel << " " << c.dimension;
}

TEST_F(VKFormatFeaturesTest, FallbackWalksFollowTheDeviceFeatures)
{
    const VkImageTiling optimal = VK_IMAGE_TILING_OPTIMAL;
    const struct
    {
        int32_t format;
        bool srgb;
        VkImageTiling tiling;
        uint32_t required;
        bool allowSwizzle;
        int32_t expected;
    } cases[] = {
        {25, false, optimal, kSample, true, 4},      // BC7 unsupported: RGBA32
        {25, true, optimal, kSample, true, 25},      // its sRGB form is supported
        {5, false, optimal, kSample, false, 4},      // ARGB32 needs a swizzle
        {5, false, optimal, kSample, true, 5},
        {6, false, optimal, kSample, false, 20},     // swizzled float: RGBAFloat
        {9, false, optimal, kSample, false, 18},     // R16 (swizzled) to RFloat
        {21, false, optimal, kSample, true, 0},      // no format, no fallback
        {0, false, optimal, kSample, true, 0},
        {66, false, optimal, kSample, true, 0},
        {-1, false, optimal, kSample, true, 0},
        {19, false, optimal, 0x80000000u, true, 0},  // RGFloat, RGHalf, RGBAHalf, then the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, FindSupportedTextureFormat(TextureFormat(c.format), c.srgb, c.tiling, c.required,
                                                         c.allowSwizzle))
            << c.format;
    EXPECT_TRUE(IsVkFormatFeatureSupported(VK_FORMAT_A2R10G10B10_UNORM_PACK32, VK_IMAGE_TILING_LINEAR, kSample));
    EXPECT_FALSE(IsVkFormatFeatureSupported(VK_FORMAT_A2R10G10B10_UNORM_PACK32, optimal,
                                            VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT));
    EXPECT_FALSE(IsVkFormatFeatureSupported(VkFormat(185), optimal, kSample));
    EXPECT_FALSE(IsVkFormatFeatureSupported(VkFormat(-7), optimal, 0x1));
}

TEST_F(VKFormatFeaturesTest, DeviceAdjustmentsOfARMAndTenBitRenderTextures)
{
    // ARM blends B10G11R11; A2R10G10B10 cannot render, so the 10-bit render texture uses A2B10G10R10.
    EXPECT_TRUE(IsVkFormatFeatureSupported(VK_FORMAT_B10G11R11_UFLOAT_PACK32, VK_IMAGE_TILING_OPTIMAL,
                                           VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT));
    EXPECT_EQ(VK_FORMAT_A2B10G10R10_UNORM_PACK32, GetRenderTextureVkFormat(kRTFormatARGB2101010, false));
    EXPECT_EQ(VK_FORMAT_A2B10G10R10_UNORM_PACK32, GetRenderTextureVkFormat(kRTFormatARGB2101010, true));
}
