#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(TextureFormatInfo, BytesPerPixelAndRowBytes)
{
    struct Case
    {
        int format;
        int bytes;
    };
    const Case cases[] = {{0, 0},  {1, 1},  {3, 3},  {6, 16}, {9, 2},    {12, 0},   {17, 8},   {21, 2},  {22, 4},
                          {23, 12}, {28, 0}, {35, 0}, {62, 2}, {63, 1},   {65, 0},   {66, 0},   {-1, 0},  {1000, 4},
                          {1001, 1}, {1002, 2}, {999, 0}, {1003, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, GetBytesPerPixel(TextureFormat(c.format))) << c.format;
    EXPECT_EQ(0, GetRowBytesFromWidthAndFormat(64, kTexFormatDXT5));
    EXPECT_EQ(48, GetRowBytesFromWidthAndFormat(3, kTexFormatRGBAFloat));
    EXPECT_EQ(0, GetRowBytesFromWidthAndFormat(0x7fffffff, kTexFormatRGBAFloat));
}

TEST(TextureFormatInfo, FormatSets)
{
    EXPECT_TRUE(HasAlphaTextureFormat(TextureFormat(61)));
    EXPECT_FALSE(HasAlphaTextureFormat(TextureFormat(60)));
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatR16));
    EXPECT_TRUE(HasAlphaTextureFormat(kTexFormatRGBA4444));
    EXPECT_FALSE(HasAlphaTextureFormat(TextureFormat(1000)));
    for (int f : {0, 35, 40, 66, -5, 1000})
        EXPECT_FALSE(IsValidTextureFormat(TextureFormat(f))) << f;
    for (int f : {1, 34, 41, 65})
        EXPECT_TRUE(IsValidTextureFormat(TextureFormat(f))) << f;
    EXPECT_TRUE(IsHDRTextureFormat(kTexFormatBC6H));
    EXPECT_TRUE(IsHDRTextureFormat(kTexFormatRGB9e5Float));
    EXPECT_FALSE(IsFloatTextureFormat(kTexFormatRGB9e5Float));
    EXPECT_TRUE(IsFloatTextureFormat(kTexFormatRGBFloat));
    EXPECT_TRUE(IsHalfTextureFormat(kTexFormatRGHalf));
    EXPECT_FALSE(IsHalfTextureFormat(kTexFormatRFloat));
    EXPECT_EQ(kTexFormatDXT5, GetUncrunchedTextureFormat(kTexFormatDXT5Crunched));
    EXPECT_EQ(kTexFormatETC2_RGBA8, GetUncrunchedTextureFormat(kTexFormatETC2_RGBA8Crunched));
    EXPECT_EQ(kTexFormatRGB24, GetUncrunchedTextureFormat(kTexFormatRGB24));
    EXPECT_TRUE(IsCrunchedTextureFormat(kTexFormatETC_RGB4Crunched));
    EXPECT_EQ(kTexFormatARGB32, GetTextureFormatWithAlpha(kTexFormatBGR24));
    EXPECT_EQ(kTexFormatARGB4444, GetTextureFormatWithAlpha(kTexFormatETC_RGB4));
    EXPECT_EQ(kTexFormatETC_RGBA8_3DS, GetTextureFormatWithAlpha(kTexFormatETC_RGB4_3DS));
    EXPECT_EQ(kTexFormatBC4, GetTextureFormatWithAlpha(kTexFormatBC4));
}

TEST(TextureFormatInfo, SizeMultiplesAndMinimumMipSizes)
{
    struct Case
    {
        int format;
        int multiple;
        int minSize;
        int minHeight;
    };
    const Case cases[] = {{5, 1, 1, 1},  {10, 4, 4, 4}, {28, 4, 1, 1}, {29, 4, 1, 1}, {30, 1, 16, 8},
                          {33, 1, 8, 8}, {48, 1, 1, 1}, {60, 1, 8, 8},  {64, 4, 4, 4}, {65, 4, 4, 4},
                          {-3, 1, 1, 1}, {2000, 1, 1, 1}};
    for (const Case& c : cases)
    {
        const TextureFormat f = TextureFormat(c.format);
        EXPECT_EQ(c.multiple, GetTextureFormatSizeMultiple(f)) << c.format;
        EXPECT_EQ(c.minSize, GetTextureFormatMinMipSize(f)) << c.format;
        EXPECT_EQ(c.minSize, GetTextureFormatMinMipWidth(f)) << c.format;
        EXPECT_EQ(c.minHeight, GetTextureFormatMinMipHeight(f)) << c.format;
    }
}

TEST(TextureFormatInfo, Names)
{
    struct Case
    {
        int format;
        const char* display;
        const char* compression;
    };
    const Case cases[] = {
        {0, "Unsupported", "Uncompressed"},
        {1, "Alpha 8", "Uncompressed"},
        {9, "Alpha 16 bit", "Uncompressed"},
        {21, "Unsupported", "Uncompressed"},
        {35, "Unsupported", "Uncompressed"},
        {46, "RGB + 1-bit Alpha Compressed ETC2 4 bits", "ETC2"},
        {52, "RGB Compressed ASTC 10x10 block", "ASTC"},
        {60, "RGB Compressed ETC 4 bits (3DS)", "ETC1 (3DS)"},
        {63, "R 8", "Uncompressed"},
        {65, "RGBA Crunched ETC2", "Crunch"},
        {66, "Unsupported", "Uncompressed"},
        {1000, "Unsupported", "Uncompressed"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.display, GetTextureFormatDisplayName(TextureFormat(c.format))) << c.format;
        EXPECT_STREQ(c.compression, GetTextureCompressionName(TextureFormat(c.format))) << c.format;
    }
    EXPECT_STREQ("Linear", GetTextureColorSpaceName(kTexColorSpaceLinear));
    EXPECT_STREQ("sRGB", GetTextureColorSpaceName(kTexColorSpaceSRGB));
    EXPECT_STREQ("Unsupported", GetTextureColorSpaceName(TextureColorSpace(2)));
}

TEST(TextureFormatInfo, ReadPixelsAndRenderTextureSets)
{
    EXPECT_TRUE(IsReadPixelsTextureFormat(kTexFormatRG16, 0));
    EXPECT_FALSE(IsReadPixelsTextureFormat(kTexFormatAlpha8, 0));
    EXPECT_TRUE(IsReadPixelsTextureFormat(kTexFormatAlpha8, 11));
    EXPECT_FALSE(IsReadPixelsTextureFormat(kTexFormatBGRA32, 11));

    struct Case
    {
        int format;
        bool depth, half, float32, anyFloat;
    };
    const Case cases[] = {{0, false, false, false, false}, {1, true, false, false, false},
                          {2, false, true, false, true},   {11, false, false, true, true},
                          {14, false, false, true, true},  {22, false, false, false, true},
                          {28, false, false, false, false}};
    for (const Case& c : cases)
    {
        const RenderTextureFormat f = RenderTextureFormat(c.format);
        EXPECT_EQ(c.depth, IsDepthRenderTextureFormat(f)) << c.format;
        EXPECT_EQ(c.half, IsHalfRenderTextureFormat(f)) << c.format;
        EXPECT_EQ(c.float32, IsFloat32RenderTextureFormat(f)) << c.format;
        EXPECT_EQ(c.anyFloat, IsFloatRenderTextureFormat(f)) << c.format;
    }
}

TEST(ImageSize, OneImage)
{
    struct Case
    {
        int width, height, format;
        uint64_t bytes;
    };
    const Case cases[] = {{5, 5, 10, 32},   {1, 1, 12, 16},  {4, 4, 32, 32},  {17, 9, 30, 39}, {1, 1, 34, 8},
                          {1, 1, 43, 16},   {6, 6, 49, 64},  {0, 7, 4, 0},    {7, -1, 4, 0},   {8, 8, 28, 0},
                          {8, 8, 65, 0},    {13, 11, 59, 32}, {3, 2, 21, 12}, {3, 2, 3, 18},  {3, 3, 36, 0},
                          {1, 1, 31, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, CalculateImageSize(c.width, c.height, TextureFormat(c.format)))
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(ImageSize, LargeImagesAreSizedIn64Bits)
{
    EXPECT_EQ(uint64_t(16384) * 16384 * 16, CalculateImageSize(16384, 16384, kTexFormatRGBAFloat));
    // Past 64 bits the size is refused rather than wrapped.
    EXPECT_EQ(0u, CalculateImageSize(0x7fffffff, 0x7fffffff, kTexFormatARGBFloat));
}

TEST(ImageSize, MipCountsAndChains)
{
    EXPECT_EQ(0, CalculateMipCount(0, 0, 0));
    EXPECT_EQ(1, CalculateMipCount(1, 1, 0));
    EXPECT_EQ(1, CalculateMipCount(1, 1, 1));
    EXPECT_EQ(9, CalculateMipCount(256, 128, 1));
    EXPECT_EQ(9, CalculateMipCount(300, 1, 1));
    EXPECT_EQ(32, CalculateMipCount(-1, 1, 1));

    EXPECT_EQ(84u, CalculateMipChainImageSize(4, 4, kTexFormatRGBA32, 3));
    EXPECT_EQ(44u, CalculateFullMipChainImageSize(4, 2, kTexFormatRGBA32));
    EXPECT_EQ(0u, CalculateFullMipChainImageSize(0, 2, kTexFormatRGBA32));
    EXPECT_EQ(16u, CalculateMipLevelImageSize(64, 64, kTexFormatDXT5, 10));
    // Levels far past the chain clamp to 1x1 instead of shifting out of range.
    EXPECT_EQ(4u, CalculateMipLevelImageSize(64, 64, kTexFormatRGBA32, 40));
    EXPECT_EQ(4u, CalculateMipLevelImageSize(0x40000000, 64, kTexFormatRGBA32, 31));
}
} // namespace
