#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"

#include "Runtime/Logging/LogTestCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
GfxFormat F(int value)
{
    return GfxFormat(value);
}

// Rows 1-52 follow the group rule; out-of-range values name "None".
TEST(GraphicsFormat, Names)
{
    struct Case
    {
        int format;
        const char* name;
    };
    const Case cases[] = {
        {0, "None"},
        {1, "R8 sRGB"},
        {4, "RGBA8 sRGB"},
        {8, "RGBA8 UNorm"},
        {11, "RGB8 SNorm"},
        {15, "RGB8 UInt"},
        {22, "RG16 UNorm"},
        {44, "RGBA32 SInt"},
        {48, "RGBA16 SFloat"},
        {52, "RGBA32 SFloat"},
        {145, "None"},
        {-1, "None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.name), GetGfxFormatName(F(c.format)).c_str()) << c.format;
    EXPECT_STREQ("Video", GetGfxFormatDesc(F(144)).baseName);

    LogTestCapture log;
    WarnGfxFormatNotSupported(F(99));
    EXPECT_TRUE(log.Contains(
        "WARNING: RGBA Compressed DXT5 UNorm texture format is not supported, decompressing texture\n"));
}

// Every named row builds the name its table gives it.
TEST(GraphicsFormat, NamedRows)
{
    struct Case
    {
        int format;
        const char* name;
    };
    const Case cases[] = {
        {53, "RGB10A2 UNorm"}, {54, "RGB10A2 UInt"}, {55, "RGB10A2 SInt"}, {56, "RGB9E5 UFloat"},
        {57, "RG11B10 UFloat"}, {58, "Alpha8 UNorm"}, {59, "Alpha16 UNorm"}, {60, "BGR8 sRGB"}, {61, "BGRA8 sRGB"},
        {62, "BGR8 UNorm"}, {63, "BGRA8 UNorm"}, {64, "BGR8 SNorm"}, {65, "BGRA8 SNorm"}, {66, "BGR8 UInt"},
        {67, "BGRA8 UInt"}, {68, "BGR8 SInt"}, {69, "BGRA8 SInt"}, {70, "BGR10A2 UNorm"}, {71, "BGR10A2 UInt"},
        {72, "BGR10A2XR sRGB"}, {73, "BGR10A2XR UNorm"}, {74, "BGR10XR sRGB"}, {75, "BGR10XR UNorm"},
        {76, "BGRA10XR sRGB"}, {77, "BGRA10XR UNorm"}, {78, "RGBA4 UNorm"}, {79, "BGRA4 UNorm"}, {80, "R5G6B5 UNorm"},
        {81, "B5G6B5 UNorm"}, {82, "RGB5A1 UNorm"}, {83, "BGR5A1 UNorm"}, {84, "A1RGB5 UNorm"}, {85, "ARGB8 sRGB"},
        {86, "ARGB8 UNorm"}, {87, "ARGB32 SFloat"}, {88, "D16 UInt"}, {89, "D24 UInt"}, {90, "D24 UInt S8 UInt"},
        {91, "D32 SFloat"}, {92, "D32 SFloat S8 UInt"}, {93, "S8 UInt"}, {94, "RGB Compressed DXT1 sRGB"},
        {95, "RGB Compressed DXT1 UNorm"}, {96, "RGBA Compressed DXT3 sRGB"}, {97, "RGBA Compressed DXT3 UNorm"},
        {98, "RGBA Compressed DXT5 sRGB"}, {99, "RGBA Compressed DXT5 UNorm"}, {100, "R Compressed BC4 UNorm"},
        {101, "R Compressed BC4 SNorm"}, {102, "RG Compressed BC5 UNorm"}, {103, "RG Compressed BC5 SNorm"},
        {104, "RGB Compressed BC6H UFloat"}, {105, "RGB Compressed BC6H SFloat"}, {106, "RGBA Compressed BC7 sRGB"},
        {107, "RGBA Compressed BC7 UNorm"}, {108, "RGB Compressed PVRTC 2BPP sRGB"},
        {109, "RGB Compressed PVRTC 2BPP UNorm"}, {110, "RGB Compressed PVRTC 4BPP sRGB"},
        {111, "RGB Compressed PVRTC 4BPP UNorm"}, {112, "RGBA Compressed PVRTC 2BPP sRGB"},
        {113, "RGBA Compressed PVRTC 2BPP UNorm"}, {114, "RGBA Compressed PVRTC 4BPP sRGB"},
        {115, "RGBA Compressed PVRTC 4BPP UNorm"}, {116, "RGB Compressed ETC UNorm"},
        {117, "RGB Compressed ETC2 sRGB"}, {118, "RGB Compressed ETC2 UNorm"},
        {119, "RGBA Compressed ETC2 punchthrough sRGB"}, {120, "RGBA Compressed ETC2 punchthrough UNorm"},
        {121, "RGBA Compressed ETC2 sRGB"}, {122, "RGBA Compressed ETC2 UNorm"}, {123, "R Compressed EAC UNorm"},
        {124, "R Compressed EAC SNorm"}, {125, "RG Compressed EAC UNorm"}, {126, "RG Compressed EAC SNorm"},
        {127, "RGBA Compressed ASTC4X4 sRGB"}, {128, "RGBA Compressed ASTC4X4 UNorm"},
        {129, "RGBA Compressed ASTC5X5 sRGB"}, {130, "RGBA Compressed ASTC5X5 UNorm"},
        {131, "RGBA Compressed ASTC6X6 sRGB"}, {132, "RGBA Compressed ASTC6X6 UNorm"},
        {133, "RGBA Compressed ASTC8X8 sRGB"}, {134, "RGBA Compressed ASTC8X8 UNorm"},
        {135, "RGBA Compressed ASTC10X10 sRGB"}, {136, "RGBA Compressed ASTC10X10 UNorm"},
        {137, "RGBA Compressed ASTC12X12 sRGB"}, {138, "RGBA Compressed ASTC12X12 UNorm"}, {139, "YUV"},
        {140, "RGBA4 UNorm"}, {141, "RGBA4 UNorm"}, {142, "RGBA4"}, {143, "RGBA4"}, {144, "YUV"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.name), GetGfxFormatName(F(c.format)).c_str()) << c.format;
}

TEST(GraphicsFormat, TextureAndRenderTextureMappings)
{
    struct Case
    {
        int textureFormat;
        int linear;
        int sRGB;
    };
    const Case cases[] = {{0, 0, 0},       {1, 58, 58},     {5, 86, 85},     {6, 87, 87},     {22, 56, 56},
                          {28, 95, 94},    {34, 116, 117},  {36, 0, 0},      {54, 128, 127},  {60, 116, 116},
                          {64, 116, 117},  {65, 122, 121},  {66, 0, 0},      {1000, 0, 0},    {-1, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.linear, GetGfxFormatForTextureFormat(TextureFormat(c.textureFormat), false)) << c.textureFormat;
        EXPECT_EQ(c.sRGB, GetGfxFormatForTextureFormat(TextureFormat(c.textureFormat), true)) << c.textureFormat;
    }
    EXPECT_EQ(4, GetGfxFormatForRenderTextureFormat(kRTFormatARGB32, true));
    EXPECT_EQ(8, GetGfxFormatForRenderTextureFormat(kRTFormatARGB32, false));
    EXPECT_EQ(74, GetGfxFormatForRenderTextureFormat(kRTFormatBGR101010_XR, true));
    EXPECT_EQ(0, GetGfxFormatForRenderTextureFormat(kRTFormatCount, false));

    // Formats with a row of their own are named back by it, in both columns; the others (crunched, 3DS,
    // RGB ASTC) are named by the row of the data they are uploaded as.
    for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 17, 20, 21, 22, 23, 24, 25, 30, 47, 48, 62, 63})
    {
        EXPECT_EQ(t, GfxFormatToTextureFormat(GetGfxFormatForTextureFormat(TextureFormat(t), false))) << t;
        EXPECT_EQ(t, GfxFormatToTextureFormat(GetGfxFormatForTextureFormat(TextureFormat(t), true))) << t;
    }
    EXPECT_EQ(kTexFormatDXT5, GfxFormatToTextureFormat(GetGfxFormatForTextureFormat(kTexFormatDXT5Crunched, true)));
    for (int r = 0; r < kRTFormatCount; ++r)
    {
        if (r == kRTFormatARGB32 || r == kRTFormatBGRA32)
            continue; // share their rows with RGBA8 and BGRA8, which name another format
        EXPECT_EQ(r, GfxFormatToRenderTextureFormat(GetGfxFormatForRenderTextureFormat(RenderTextureFormat(r), false)))
            << r;
    }
    EXPECT_EQ(kRTFormatCount, GfxFormatToRenderTextureFormat(F(1)));
}

TEST(GraphicsFormat, FlagAndFamilyQueries)
{
    EXPECT_TRUE(IsUNormGfxFormat(F(53)));
    EXPECT_TRUE(IsUNormGfxFormat(F(4)));
    EXPECT_TRUE(IsSRGBGfxFormat(F(4)));
    EXPECT_FALSE(IsUNormGfxFormat(F(9)));
    EXPECT_TRUE(IsNonNormalizedGfxFormat(F(13)));
    EXPECT_TRUE(IsNonNormalizedGfxFormat(F(88)));
    EXPECT_FALSE(IsNonNormalizedGfxFormat(F(8)));
    EXPECT_TRUE(IsFloat32GfxFormat(F(52)));
    EXPECT_TRUE(IsFloat32GfxFormat(F(87)));
    EXPECT_FALSE(IsFloat32GfxFormat(F(48)));
    EXPECT_TRUE(IsHalfGfxFormat(F(45)));
    EXPECT_FALSE(IsHalfGfxFormat(F(0)));
    EXPECT_TRUE(IsAlphaOnlyGfxFormat(F(58)));
    EXPECT_FALSE(GfxFormatHasAlpha(F(7)));
    EXPECT_TRUE(GfxFormatHasAlpha(F(99)));
    for (int f = 78; f <= 84; ++f)
        EXPECT_TRUE(Is16BitPackedColorGfxFormat(F(f))) << f;
    for (int f = 140; f <= 143; ++f)
        EXPECT_FALSE(Is16BitPackedColorGfxFormat(F(f))) << f;
    EXPECT_FALSE(IsSwizzledGfxFormat(F(8)));
    EXPECT_FALSE(IsSwizzledGfxFormat(F(5)));
    EXPECT_TRUE(IsSwizzledGfxFormat(F(63)));
    EXPECT_TRUE(IsSwizzledGfxFormat(F(86)));
    EXPECT_TRUE(IsSwizzledGfxFormat(F(58)));
    EXPECT_TRUE(IsDepthGfxFormat(F(142)));
    EXPECT_TRUE(IsStencilGfxFormat(F(90)));
    EXPECT_FALSE(IsStencilGfxFormat(F(91)));
    EXPECT_TRUE(IsPVRTCGfxFormat(F(108)) && IsPVRTCGfxFormat(F(115)) && !IsPVRTCGfxFormat(F(116)));
    EXPECT_TRUE(IsETCGfxFormat(F(116)) && IsETCGfxFormat(F(122)) && !IsETCGfxFormat(F(123)));
    EXPECT_TRUE(IsEACGfxFormat(F(123)) && IsEACGfxFormat(F(126)) && !IsEACGfxFormat(F(127)));
    EXPECT_EQ(16, GetGfxFormatMinMipSize(F(108)));
    EXPECT_EQ(8, GetGfxFormatMinMipSize(F(111)));
    EXPECT_EQ(4, GetGfxFormatMinMipSize(F(123)));
    EXPECT_EQ(1, GetGfxFormatMinMipSize(F(99)));
    EXPECT_EQ(80, GetGfxFormatRowBytes(20, F(99)));
    EXPECT_EQ(12, GetGfxFormatRowBytes(3, F(8)));
    EXPECT_EQ(0, GetGfxFormatRowBytes(0x7fffffff, F(52)));
    EXPECT_EQ(4, GetGfxFormatComponentCount(F(86)));
    EXPECT_EQ(98, GetGfxFormatWithAlpha(F(94)));
    for (int f : {-1, 145, 1000})
    {
        EXPECT_FALSE(IsCompressedGfxFormat(F(f)));
        EXPECT_EQ(0, GetGfxFormatBlockBytes(F(f)));
        EXPECT_EQ(0u, ComputeGfxFormatImageSize(4, 4, F(f)));
    }
}

TEST(GraphicsFormat, ImageAndChainSizes)
{
    struct Case
    {
        int width, height, format;
        uint64_t bytes;
    };
    const Case cases[] = {{6, 6, 116, 18}, {2, 2, 116, 8}, {5, 5, 94, 32}, {1, 1, 108, 64}, {3, 2, 8, 24},
                          {0, 2, 8, 0},    {4, 4, 129, 16}, {6, 5, 129, 32}, {6, 6, 129, 64}, {1, 1, 111, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, ComputeGfxFormatImageSize(c.width, c.height, F(c.format)))
            << c.width << "x" << c.height << " format " << c.format;
    EXPECT_EQ(uint64_t(16384) * 16384 * 16, ComputeGfxFormatImageSize(16384, 16384, F(52)));
    EXPECT_EQ(0u, ComputeGfxFormatImageSize(0x7fffffff, 0x7fffffff, F(87)));
    EXPECT_EQ(3u * 4 * 2 * 2, ComputeGfxFormatVolumeSize(2, 2, 3, F(8)));

    // Three-byte RGB counts four bytes per pixel: 4x4 + 2x2 + 1x1 pixels.
    EXPECT_EQ((16u + 4 + 1) * 4, ComputeGfxFormatMipChainSize(4, 4, 1, F(7), 99, 1, false));
    EXPECT_EQ((16u + 4) * 4 * 6 * 2, ComputeGfxFormatMipChainSize(4, 4, 1, F(8), 2, 2, true));
    // Depth halves with the levels: 4x4x4, 2x2x2, 1x1x1.
    EXPECT_EQ((64u + 8 + 1) * 4, ComputeGfxFormatMipChainSize(4, 4, 4, F(8), 10, 1, false));
}

TEST(GraphicsFormat, FallbackChainsEndInNone)
{
    struct Case
    {
        int format;
        std::vector<int> chain;
    };
    const Case cases[] = {
        {84, {83, 82, 8, 0}}, {104, {48, 52, 0}}, {105, {48, 52, 0}}, {96, {4, 0}},   {113, {8, 0}},
        {123, {5, 8, 0}},     {126, {10, 12, 0}}, {101, {10, 12, 0}}, {103, {12, 0}}, {38, {0}},
    };
    for (const Case& c : cases)
    {
        GfxFormat f = F(c.format);
        for (int expected : c.chain)
        {
            f = GetGfxFormatFallback(f);
            EXPECT_EQ(expected, f) << "chain of " << c.format;
        }
    }
    // Every chain terminates within the table.
    for (int start = 0; start < kGfxFormatCount; ++start)
    {
        GfxFormat f = F(start);
        int steps = 0;
        while (f != kGfxFormatNone && steps < kGfxFormatCount)
        {
            f = GetGfxFormatFallback(f);
            ++steps;
        }
        EXPECT_EQ(kGfxFormatNone, f) << start;
    }
}

TEST(GraphicsCaps, SampleableWalksTheFallbackChainOnlyInModeOne)
{
    // A back end starts from an empty table and marks what its device supports.
    GraphicsCaps caps;
    for (uint32_t& mask : caps.formatSupport.masks)
        mask = 0;
    const TextureFormat textures[] = {kTexFormatRGBA32};
    const RenderTextureFormat targets[] = {kRTFormatARGBHalf};
    MarkSupportedGfxFormats(caps, textures, 1, targets, 1);
    EXPECT_TRUE(IsGfxFormatSampleable(caps, F(8), 0));
    EXPECT_TRUE(IsGfxFormatSampleable(caps, F(4), 0));
    // DXT5 UNorm is not sampleable itself, but falls back to RGBA8 UNorm.
    EXPECT_FALSE(IsGfxFormatSampleable(caps, F(99), 0));
    EXPECT_TRUE(IsGfxFormatSampleable(caps, F(99), 1));
    EXPECT_EQ(8, FindSampleableGfxFormat(caps, F(84)));
    EXPECT_FALSE(IsGfxFormatSampleable(caps, F(0), 1));
    EXPECT_FALSE(IsGfxFormatSampleable(caps, F(52), 1));
    EXPECT_FALSE(IsGfxFormatSampleable(caps, F(500), 1));
    EXPECT_TRUE(IsGfxFormatSupported(caps, F(48), 0, 0));
    EXPECT_FALSE(IsGfxFormatSupported(caps, F(48), 1, 1));
    EXPECT_FALSE(IsGfxFormatSupported(caps, F(48), 4, 1));
    EXPECT_EQ(48, FindRenderableGfxFormat(caps, F(104), 0));
    EXPECT_FALSE(IsGfxFormatBlendable(caps, F(8), 1));
    EXPECT_EQ(kGfxFormatNone, FindRandomWritableGfxFormat(caps, F(8)));
    const GfxFormatUsageCapsBit* bit = GetGfxFormatUsageCapsBit(3);
    ASSERT_NE(nullptr, bit);
    EXPECT_EQ(6, bit->bitIndex);
    EXPECT_EQ(8, bit->usageFlag);
    EXPECT_EQ(nullptr, GetGfxFormatUsageCapsBit(-1));
}
} // namespace
