#include "Runtime/Graphics/Texture/TextureDecompression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
struct RGBA
{
    uint8_t r, g, b, a;
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& os, const RGBA& c)
{
    return os << '(' << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ',' << int(c.a) << ')';
}

// Decodes one block of the format into a 4x4 RGBA32 image.
std::vector<RGBA> DecodeOne(TextureFormat format, const std::vector<uint8_t>& block)
{
    std::vector<RGBA> pixels(16, RGBA{1, 2, 3, 4});
    EXPECT_TRUE(DecompressTextureImage(format, kTexFormatRGBA32, 4, 4, block.data(), 4, 4, pixels.data()));
    return pixels;
}

// Colour block: endpoints c0, c1 and pixel p using index p & 3.
std::vector<uint8_t> ColorBlock(uint16_t c0, uint16_t c1)
{
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), 0xE4, 0xE4, 0xE4, 0xE4};
}

// Single-channel block: values p0, p1 and pixel p using index p & 7.
std::vector<uint8_t> AlphaBlock(uint8_t p0, uint8_t p1)
{
    std::vector<uint8_t> block = {p0, p1, 0, 0, 0, 0, 0, 0};
    uint64_t bits = 0;
    for (int p = 0; p < 16; ++p)
        bits |= static_cast<uint64_t>(p & 7) << (3 * p);
    for (int i = 0; i < 6; ++i)
        block[2 + i] = uint8_t(bits >> (8 * i));
    return block;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST(TextureDecompression, DXT1FourAndThreeColourBlocks)
{
    struct Case
    {
        uint16_t c0, c1;
        RGBA palette[4];
    } cases[] = {
        // c0 > c1: thirds with truncating division.
        {0xF800, 0x001F, {{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}},
        // c0 == c1: three colours, index 3 transparent black.
        {0x07E0, 0x07E0, {{0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 0, 0}}},
        // c0 < c1: halves ((e0 + e1) >> 1), bit replication of 5 and 6 bits.
        {0x0841, 0xFFFF, {{8, 8, 8, 255}, {255, 255, 255, 255}, {131, 131, 131, 255}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        const std::vector<RGBA> pixels = DecodeOne(kTexFormatDXT1, ColorBlock(c.c0, c.c1));
        for (int p = 0; p < 16; ++p)
            EXPECT_EQ(pixels[p], c.palette[p & 3]) << std::hex << c.c0 << " " << c.c1 << " pixel " << std::dec << p;
    }
}

TEST(TextureDecompression, DXT3AlphaNibblesReplaceAlpha)
{
    std::vector<uint8_t> alpha(8);
    for (int y = 0; y < 4; ++y)
    {
        // Row y: alpha nibbles 4y .. 4y + 3.
        const uint16_t row = uint16_t((4 * y) | ((4 * y + 1) << 4) | ((4 * y + 2) << 8) | ((4 * y + 3) << 12));
        alpha[2 * y] = uint8_t(row);
        alpha[2 * y + 1] = uint8_t(row >> 8);
    }
    const std::vector<RGBA> pixels = DecodeOne(kTexFormatDXT3, Concat(alpha, ColorBlock(0x07E0, 0x07E0)));
    for (int p = 0; p < 16; ++p)
    {
        EXPECT_EQ(pixels[p].a, p * 17);
        // Index 3 of a three-colour block is black under the block's own alpha.
        EXPECT_EQ(pixels[p].g, (p & 3) == 3 ? 0 : 255);
    }
}

TEST(TextureDecompression, InterpolatedAlphaInBothOrders)
{
    struct Case
    {
        uint8_t p0, p1;
        uint8_t values[8];
    } cases[] = {
        {255, 0, {255, 0, 219, 182, 146, 109, 73, 36}},
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
        {10, 10, {10, 10, 10, 10, 10, 10, 0, 255}},
    };
    for (const Case& c : cases)
    {
        // DXT5: the alpha of a three-colour block's index 3 is kept; its colour is black.
        const std::vector<RGBA> dxt5 =
            DecodeOne(kTexFormatDXT5, Concat(AlphaBlock(c.p0, c.p1), ColorBlock(0x001F, 0xF800)));
        const std::vector<RGBA> bc4 = DecodeOne(kTexFormatBC4, AlphaBlock(c.p0, c.p1));
        for (int p = 0; p < 16; ++p)
        {
            EXPECT_EQ(dxt5[p].a, c.values[p & 7]) << int(c.p0) << " " << int(c.p1) << " pixel " << p;
            EXPECT_EQ(bc4[p], (RGBA{c.values[p & 7], 0, 0, 0}));
        }
        EXPECT_EQ(dxt5[3], (RGBA{0, 0, 0, c.values[3]}));
        EXPECT_EQ(dxt5[0], (RGBA{0, 0, 255, c.values[0]}));
    }
}

TEST(TextureDecompression, BC5WritesRedAndGreenWithZeroBlueAndAlpha)
{
    const std::vector<RGBA> pixels = DecodeOne(kTexFormatBC5, Concat(AlphaBlock(255, 0), AlphaBlock(0, 255)));
    const uint8_t red[8] = {255, 0, 219, 182, 146, 109, 73, 36};
    const uint8_t green[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(pixels[p], (RGBA{red[p & 7], green[p & 7], 0, 0}));
}

TEST(TextureDecompression, BlocksLandInRowsOfTheDestination)
{
    // 8x4 DXT1 image, two blocks: red then blue, decoded into a 12-pixel-wide destination.
    const std::vector<uint8_t> src = Concat(ColorBlock(0xF800, 0xF800), ColorBlock(0x001F, 0x001F));
    std::vector<RGBA> dst(12 * 4, RGBA{9, 9, 9, 9});
    ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT1, kTexFormatRGBA32, 8, 4, 0, src.data(), 12, 4, dst.data()));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const RGBA expected = x >= 8 ? RGBA{9, 9, 9, 9}
                                  : ((x & 3) == 3) ? RGBA{0, 0, 0, 0}
                                  : x < 4          ? RGBA{255, 0, 0, 255}
                                                   : RGBA{0, 0, 255, 255};
            EXPECT_EQ(dst[y * 12 + x], expected) << x << "," << y;
        }
}

TEST(TextureDecompression, DispatcherRefusesWithoutWriting)
{
    const std::vector<uint8_t> src(64, 0x55);
    std::vector<uint8_t> dst(16 * 16 * 16, 0xAB);
    const std::vector<uint8_t> untouched = dst;
    struct Case
    {
        int32_t format;
        int width, height, dstWidth, dstHeight;
        bool result;
    } cases[] = {
        // No software decoder: ETC, EAC, ETC2, PVRTC, ASTC, crunched, uncompressed.
        {34, 4, 4, 4, 4, false}, {41, 4, 4, 4, 4, false}, {47, 4, 4, 4, 4, false}, {30, 4, 4, 4, 4, false},
        {48, 4, 4, 4, 4, false}, {28, 4, 4, 4, 4, false}, {29, 4, 4, 4, 4, false}, {64, 4, 4, 4, 4, false},
        {65, 4, 4, 4, 4, false}, {4, 4, 4, 4, 4, false},
        // No blocks: true, nothing written.
        {10, 0, 4, 4, 4, true}, {25, 4, 0, 4, 4, true}, {12, -3, 4, 4, 4, true},
        // A destination below the block-rounded size: refused.
        {10, 2, 2, 3, 4, false}, {12, 5, 4, 7, 4, false}, {26, 4, 5, 4, 7, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DecompressTextureImage(TextureFormat(c.format), kTexFormatRGBA32, c.width, c.height, src.data(),
                                         c.dstWidth, c.dstHeight, dst.data()),
                  c.result)
            << c.format;
        EXPECT_EQ(dst, untouched) << c.format;
    }
    // A 1x1 image is one whole block into a 4x4 destination.
    std::vector<uint32_t> one(16, 0xDEADBEEF);
    EXPECT_TRUE(DecompressTextureImage(kTexFormatDXT1, kTexFormatRGBA32, 1, 1, src.data(), 4, 4, one.data()));
    for (uint32_t pixel : one)
        EXPECT_NE(pixel, 0xDEADBEEFu);
}

TEST(TextureDecompression, EveryHandledFormatDecodesAndReportsTrue)
{
    const std::vector<uint8_t> src(16, 0x3C);
    for (TextureFormat format : {kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5, kTexFormatBC6H, kTexFormatBC7,
                                  kTexFormatBC4, kTexFormatBC5})
    {
        std::vector<uint8_t> dst(16 * 16, 0);
        EXPECT_TRUE(DecompressTextureImage(format, kTexFormatRGBAFloat, 4, 4, src.data(), 4, 4, dst.data())) << format;
    }
}

namespace
{
// The device capability record is process-wide: each test starts from a device that samples nothing and leaves
// the record as it found it.
class NeedsSoftwareDecompressionTest : public ::testing::Test
{
protected:
    void SetUp() override { GetGraphicsCaps() = GraphicsCaps(); }
    void TearDown() override { GetGraphicsCaps() = m_Saved; }
    static void MarkSampleable(GfxFormat format) { GetGraphicsCaps().formatSupport.masks[format] |= 1u << 1; }

private:
    GraphicsCaps m_Saved = GetGraphicsCaps();
};

TEST_F(NeedsSoftwareDecompressionTest, OnlyBlockFormatsTheDeviceCannotSample)
{
    // Every block-compressed format, crunched ones included, needs it on a device that samples nothing; no
    // other format ever does.
    const struct
    {
        int format;
        bool block;
    } cases[] = {{-1, false}, {4, false}, {9, false},  {10, true},  {12, true},  {13, false}, {23, false},
                 {24, true},  {28, true}, {34, true},  {35, false}, {40, false}, {41, true},  {47, true},
                 {59, true},  {60, false}, {63, false}, {64, true},  {65, true},  {66, false}, {500, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(NeedsSoftwareDecompression(TextureFormat(c.format), false), c.block) << c.format;
        EXPECT_EQ(NeedsSoftwareDecompression(TextureFormat(c.format), true), c.block) << c.format;
    }
    // Uncompressed formats stay false even where nothing is sampleable, and a sampleable fallback (RGBA8) does
    // not count for the compressed format itself.
    const TextureFormat rgba32 = kTexFormatRGBA32;
    MarkSupportedGfxFormats(GetGraphicsCaps(), &rgba32, 1, nullptr, 0);
    EXPECT_TRUE(NeedsSoftwareDecompression(kTexFormatDXT1, false));
    EXPECT_TRUE(NeedsSoftwareDecompression(kTexFormatDXT1, true));
    const TextureFormat dxt1 = kTexFormatDXT1;
    MarkSupportedGfxFormats(GetGraphicsCaps(), &dxt1, 1, nullptr, 0);
    EXPECT_FALSE(NeedsSoftwareDecompression(kTexFormatDXT1, false));
    EXPECT_FALSE(NeedsSoftwareDecompression(kTexFormatDXT1, true));
}

TEST_F(NeedsSoftwareDecompressionTest, ChecksTheSRGBFormatWhenAskedAndTheFormatHasOne)
{
    // DXT5: only the linear device format is sampleable.
    ASSERT_NE(GetGfxFormatForTextureFormat(kTexFormatDXT5, true), GetGfxFormatForTextureFormat(kTexFormatDXT5, false));
    MarkSampleable(GetGfxFormatForTextureFormat(kTexFormatDXT5, false));
    EXPECT_FALSE(NeedsSoftwareDecompression(kTexFormatDXT5, false));
    EXPECT_TRUE(NeedsSoftwareDecompression(kTexFormatDXT5, true));
    // BC4 has no sRGB device format: the linear one answers for both.
    ASSERT_EQ(GetGfxFormatForTextureFormat(kTexFormatBC4, true), GetGfxFormatForTextureFormat(kTexFormatBC4, false));
    MarkSampleable(GetGfxFormatForTextureFormat(kTexFormatBC4, false));
    EXPECT_FALSE(NeedsSoftwareDecompression(kTexFormatBC4, true));
    EXPECT_TRUE(NeedsSoftwareDecompression(kTexFormatBC5, true));
}
} // namespace

TEST(TextureDecompression, WarningLinesByFamily)
{
    struct Case
    {
        int32_t format;
        const char* line;
    } cases[] = {
        {10, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {25, "WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n"},
        {27, "WARNING: BC4/BC5 texture format is not supported, decompressing texture\n"},
        {28, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {33, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {64, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {44, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {65, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {59, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {63, "WARNING: Compressed texture format (63) is not supported, decompressing texture\n"},
    };
    for (const Case& c : cases)
    {
        LogTestCapture capture;
        PrintTextureDecompressionWarning(TextureFormat(c.format));
        EXPECT_TRUE(capture.Contains(c.line)) << c.format;
    }
}
