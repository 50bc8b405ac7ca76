#include "Runtime/GfxDevice/vulkan/VKFormatInfo.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsFormat.h"

// The format numbers of Debian's Vulkan headers (libvulkan-dev) are the table's row numbers.
#include <vulkan/vulkan_core.h>
static_assert(VK_FORMAT_R8G8B8A8_UNORM == 37 && VK_FORMAT_D32_SFLOAT_S8_UINT == 130);
static_assert(VK_FORMAT_BC4_UNORM_BLOCK == 139 && VK_FORMAT_ASTC_10x8_UNORM_BLOCK == 177);
static_assert(VK_FORMAT_ASTC_12x12_SRGB_BLOCK + 1 == kVKFormatCount);

namespace
{
enum : int32_t
{
    kR4G4B4A4 = 2,
    kB4G4R4A4 = 3,
    kR8UNorm = 9,
    kR8G8B8A8UNorm = 37,
    kR16G16B16A16SFloat = 97,
    kR32G32B32A32SFloat = 109,
    kE5B9G9R9 = 123,
    kD16 = 124,
    kX8D24 = 125,
    kS8 = 127,
    kD32S8 = 130,
    kBC1RGB = 131,
    kBC4UNorm = 139,
    kBC4SNorm = 140,
    kBC6HUFloat = 143,
    kASTC10x8 = 177,
    kASTC12x12SRGB = 184,
};

TEST(VKFormatInfo, RowsFollowTheFormatNumbers)
{
    struct Case
    {
        int32_t format;
        VKFormatInfo expected;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {kR4G4B4A4, {1, 1, 2, 4, 0, kVKNumericUNorm, 0, 0, 0}},
        {kB4G4R4A4, {1, 1, 2, 4, 0, kVKNumericUNorm, 0, 0, 0}},
        {12, {1, 1, 1, 1, 0, 0, 0, 0, 0}}, // R8_SSCALED carries no numeric bit
        {kR8G8B8A8UNorm, {1, 1, 4, 4, 0, kVKNumericUNorm, 0, 0, 0}},
        {43, {1, 1, 4, 4, 0, kVKNumericSRGB, 0, 0, 0}},
        {kE5B9G9R9, {1, 1, 4, 3, 0, kVKNumericUFloat, 0, 0, 0}},
        {kD16, {1, 1, 2, 1, kVKFormatAspectDepth, kVKNumericUNorm, 0, 0, 0}},
        {kX8D24, {1, 1, 4, 1, kVKFormatAspectDepth, kVKNumericUNorm, 0, 0, 0}},
        {kS8, {1, 1, 1, 1, kVKFormatAspectStencil, kVKNumericUInt, 0, 0, 0}},
        {128, {1, 1, 3, 2, 3, 10, 0, 0, 0}},
        {129, {1, 1, 4, 2, 3, 10, 0, 0, 0}},
        {kD32S8, {1, 1, 5, 2, 3, 72, 0, 0, 0}},
        {kBC1RGB, {4, 4, 8, 3, kVKFormatAspectCompressed, kVKNumericUNorm, 0, 0, 0}},
        {kBC4UNorm, {4, 4, 8, 1, kVKFormatAspectCompressed, kVKNumericUNorm, 0, 0, 0}},
        {kBC4SNorm, {4, 4, 8, 1, kVKFormatAspectCompressed, kVKNumericSNorm, 0, 0, 0}},
        {kBC6HUFloat, {4, 4, 16, 3, kVKFormatAspectCompressed, kVKNumericUFloat, 0, 0, 0}},
        {153, {4, 4, 8, 1, kVKFormatAspectCompressed, kVKNumericUNorm, 0, 0, 0}},  // EAC R11
        {156, {4, 4, 16, 2, kVKFormatAspectCompressed, kVKNumericSNorm, 0, 0, 0}}, // EAC R11G11 signed
        {kASTC10x8, {10, 8, 16, 4, kVKFormatAspectCompressed, kVKNumericUNorm, 0, 0, 0}},
        {kASTC12x12SRGB, {12, 12, 16, 4, kVKFormatAspectCompressed, kVKNumericSRGB, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const VKFormatInfo& info = GetVKFormatInfo(c.format);
        SCOPED_TRACE(c.format);
        EXPECT_EQ(info.blockWidth, c.expected.blockWidth);
        EXPECT_EQ(info.blockHeight, c.expected.blockHeight);
        EXPECT_EQ(info.blockBytes, c.expected.blockBytes);
        EXPECT_EQ(info.componentCount, c.expected.componentCount);
        EXPECT_EQ(info.aspect, c.expected.aspect);
        EXPECT_EQ(info.numericType, c.expected.numericType);
    }
    // Outside the table: the undefined row.
    EXPECT_EQ(&GetVKFormatInfo(kVKFormatCount), &GetVKFormatInfo(0));
    EXPECT_EQ(&GetVKFormatInfo(-1), &GetVKFormatInfo(0));
}

TEST(VKFormatInfo, WholeTableObeysItsRules)
{
    int depth = 0, stencil = 0, compressed = 0, astc = 0;
    for (int32_t format = 1; format < kVKFormatCount; ++format)
    {
        const VKFormatInfo& info = GetVKFormatInfo(format);
        SCOPED_TRACE(format);
        EXPECT_GT(info.blockBytes, 0);
        EXPECT_GE(info.componentCount, 1);
        EXPECT_LE(info.componentCount, 4);
        const bool isCompressed = (info.aspect & kVKFormatAspectCompressed) != 0;
        EXPECT_EQ(isCompressed, format >= kBC1RGB);
        EXPECT_EQ(isCompressed, info.blockWidth > 1);
        if (format >= 157)
        {
            EXPECT_EQ(info.blockBytes, 16);
            ++astc;
        }
        depth += (info.aspect & kVKFormatAspectDepth) != 0;
        stencil += (info.aspect & kVKFormatAspectStencil) != 0;
        compressed += isCompressed;
        EXPECT_EQ(info.linearTilingFeatures | info.optimalTilingFeatures | info.bufferFeatures, 0u);
    }
    EXPECT_EQ(depth, 6);
    EXPECT_EQ(stencil, 4);
    EXPECT_EQ(compressed, 54);
    EXPECT_EQ(astc, 28);
}

TEST(VKFormatInfo, AgreesWithTheDeviceFormatTable)
{
    struct Case
    {
        GfxFormat gfx;
        int32_t vk;
    };
    const Case cases[] = {{kGfxFormatR8_UNorm, kR8UNorm},
                          {kGfxFormatRGBA8_UNorm, kR8G8B8A8UNorm},
                          {kGfxFormatRGBA16_SFloat, kR16G16B16A16SFloat},
                          {kGfxFormatRGBA32_SFloat, kR32G32B32A32SFloat}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetGfxFormatBlockBytes(c.gfx), GetVKFormatInfo(c.vk).blockBytes);
        EXPECT_EQ(GetGfxFormatComponentCount(c.gfx), GetVKFormatInfo(c.vk).componentCount);
    }
}

TEST(VKFormatInfo, RegionSizesAndAspectTests)
{
    EXPECT_EQ(GetVKFormatRegionSize(kBC4UNorm, 16, 16, 1), 128u);
    EXPECT_EQ(GetVKFormatRegionSize(kASTC10x8, 20, 20, 1), 96u);
    EXPECT_EQ(GetVKFormatRegionSize(kBC1RGB, 5, 1, 3), 8u * 3 * 2 * 1);
    EXPECT_EQ(GetVKFormatRegionSize(kR8G8B8A8UNorm, 0xFFFFFFFFu, 2, 2), 4ull * 2 * 0xFFFFFFFFull * 2);
    EXPECT_EQ(GetVKFormatRegionSize(0, 16, 16, 1), 0u);
    EXPECT_EQ(GetVKFormatRegionSize(9999, 16, 16, 1), 0u);

    EXPECT_TRUE(IsVKDepthFormat(kD16) && !IsVKStencilFormat(kD16) && !IsVKDepthStencilFormat(kD16));
    EXPECT_TRUE(IsVKStencilFormat(kS8) && !IsVKDepthFormat(kS8));
    EXPECT_TRUE(IsVKDepthStencilFormat(kD32S8));
    EXPECT_FALSE(IsVKDepthFormat(kBC4UNorm) || IsVKDepthFormat(0));
}

void FakeDevice(void*, int32_t format, uint32_t masks[3])
{
    // Linear tiling supports nothing; optimal tiling blits everything but BC4; buffers take format number bits.
    masks[0] = 0;
    masks[1] = format == kBC4UNorm ? 0x1u : (0x1u | kVKFormatFeatureBlitSrc | kVKFormatFeatureBlitDst);
    masks[2] = static_cast<uint32_t>(format);
}

TEST(VKFormatInfo, FeatureTestsReadTheMasksTheDeviceFilledOnce)
{
    // Before a device exists every feature test fails.
    EXPECT_FALSE(VKFormatSupportsFeatures(kR8G8B8A8UNorm, 0x1, false));
    EXPECT_FALSE(CanCopyVKFormatWithBlit(kR8G8B8A8UNorm, kR8G8B8A8UNorm));

    ASSERT_TRUE(FillVKFormatFeatures(&FakeDevice, nullptr));
    EXPECT_EQ(GetVKFormatInfo(kD32S8).bufferFeatures, uint32_t(kD32S8));
    EXPECT_EQ(GetVKFormatInfo(0).optimalTilingFeatures, 0u); // never queried
    EXPECT_TRUE(VKFormatSupportsFeatures(kR8G8B8A8UNorm, 0x1 | kVKFormatFeatureBlitSrc, false));
    EXPECT_FALSE(VKFormatSupportsFeatures(kR8G8B8A8UNorm, 0x1, true));
    EXPECT_TRUE(VKFormatSupportsFeatures(kR8G8B8A8UNorm, 0, true));

    EXPECT_TRUE(CanCopyVKFormatWithBlit(kR8G8B8A8UNorm, kR8UNorm));
    EXPECT_FALSE(CanCopyVKFormatWithBlit(kBC4UNorm, kR8UNorm)); // no blit source
    EXPECT_FALSE(CanCopyVKFormatWithBlit(kR8UNorm, kBC4UNorm)); // no blit destination
    EXPECT_FALSE(CanCopyVKFormatWithBlit(kD16, kR8UNorm));      // depth aspect
    EXPECT_FALSE(CanCopyVKFormatWithBlit(kR8UNorm, kS8));       // stencil aspect

    // A second device keeps the first one's masks.
    EXPECT_FALSE(FillVKFormatFeatures([](void*, int32_t, uint32_t masks[3]) { masks[1] = 0; }, nullptr));
    EXPECT_TRUE(CanCopyVKFormatWithBlit(kR8G8B8A8UNorm, kR8UNorm));
}

TEST(VKFormatInfo, CodePairing)
{
    struct Case
    {
        int32_t code, paired;
    };
    const Case cases[] = {{10, 133}, {133, 10}, {11, 129}, {129, 11}, {14, 32}, {32, 14},
                          {15, 127}, {127, 15}, {12, 12},   {0, 0},     {-5, -5}};
    for (const Case& c : cases)
    {
        const VKCodePair pair = PairVKCode(c.code);
        EXPECT_EQ(pair.paired, c.paired) << c.code;
        EXPECT_EQ(pair.input, c.code);
    }
}
} // namespace
