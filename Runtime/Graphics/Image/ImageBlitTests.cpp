#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<float> Floats(const BitmapView& view)
{
    std::vector<float> values(size_t(view.GetRowBytes()) * view.GetHeight() / 4);
    std::memcpy(values.data(), view.GetPixels(), values.size() * 4);
    return values;
}

TEST(BlitImageCore, SameFormatCopiesAndModeZeroCopiesTheOverlap)
{
    const Bitmap source =
        MakeFilledBitmap(3, 2, kTexFormatRGB24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    for (int mode : {0, 1, 2, 9})
    {
        Bitmap dest(3, 2, kTexFormatRGB24);
        BlitImageCore(source, dest, mode);
        EXPECT_EQ(BitmapBytes(source), BitmapBytes(dest)) << mode;
    }
    Bitmap small = MakeFilledBitmap(2, 3, kTexFormatRGB24, {0});
    BlitImageCore(source, small, kBlitNoScale);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 0, 0, 0, 0, 0, 0}), BitmapBytes(small));
}

TEST(BlitImageCore, NearestAndBilinearStepping)
{
    const Bitmap row = MakeFilledBitmap(4, 1, kTexFormatR8, {10, 20, 30, 40});
    Bitmap half(2, 1, kTexFormatR8);
    BlitImageCore(row, half, kBlitScaleNearest);
    EXPECT_EQ((std::vector<uint8_t>{20, 40}), BitmapBytes(half));

    const Bitmap pair = MakeFilledBitmap(2, 1, kTexFormatR8, {0, 255});
    Bitmap wide(4, 1, kTexFormatR8);
    BlitImageCore(pair, wide, kBlitScaleBilinear);
    // Positions 0, 21845, 43690, 65535 with 8-bit weights 0, 85, 170, 255.
    EXPECT_EQ((std::vector<uint8_t>{0, 84, 169, 254}), BitmapBytes(wide));

    const Bitmap block = MakeFilledBitmap(4, 4, kTexFormatARGB32, {0, 0, 0, 0, 0, 100, 100, 100});
    Bitmap quarter(2, 2, kTexFormatARGB32);
    BlitImageCore(block, quarter, kBlitScaleBilinear);
    EXPECT_EQ((std::vector<uint8_t>{0, 50, 50, 50, 0, 50, 50, 50, 0, 50, 50, 50, 0, 50, 50, 50}), BitmapBytes(quarter));

    const BlitStepping up = ComputeBilinearStepping(2, 4);
    EXPECT_EQ(0u, up.start);
    EXPECT_EQ(21845u, up.step);
    const BlitStepping down = ComputeBilinearStepping(4, 2);
    EXPECT_EQ(0x8000u, down.start);
    EXPECT_EQ(0x20000u, down.step);
    const BlitStepping nearest = ComputeNearestStepping(4, 2);
    EXPECT_EQ(0x10000u, nearest.start);
    // Sizes above 32767 step in 64 bits instead of wrapping.
    const BlitStepping large = ComputeBilinearStepping(100000, 50000);
    EXPECT_EQ(0x20000u, large.step);
    EXPECT_EQ(0x8000u, large.start);
}

TEST(BlitImageCore, LargeRowsScaleCorrectly)
{
    const int width = 40000;
    Bitmap source(width, 1, kTexFormatR8);
    for (int x = 0; x < width; ++x)
        source.GetPixels()[x] = uint8_t(x / 200);
    Bitmap dest(width / 2, 1, kTexFormatR8);
    BlitImageCore(source, dest, kBlitScaleNearest);
    EXPECT_EQ(source.GetPixels()[39999], dest.GetPixels()[19999]);
    EXPECT_EQ(source.GetPixels()[20001], dest.GetPixels()[10000]);
}

TEST(BlitImageCore, ConvertsThroughTheWorkingFormat)
{
    // RGB565 scaled into RGBA32 filters in RGBA32; ARGB1555 (no bilinear scaler) goes through ARGB32.
    const Bitmap source = MakeFilledBitmap(2, 2, kTexFormatRGB565, {0xFF, 0xFF});
    Bitmap dest(4, 4, kTexFormatRGBA32);
    BlitImageCore(source, dest, kBlitScaleBilinear);
    EXPECT_EQ(std::vector<uint8_t>(64, 255), BitmapBytes(dest));

    const Bitmap alpha = MakeFilledBitmap(2, 1, kTexFormatARGB1555, {0x00, 0x80, 0x00, 0x00});
    Bitmap alphaWide(3, 1, kTexFormatARGB1555);
    BlitImageCore(alpha, alphaWide, kBlitScaleBilinear);
    // Alpha 255 -> 0 blends to 127 in the middle, which the 1-bit alpha narrows to 0.
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x80, 0x00, 0x00, 0x00, 0x00}), BitmapBytes(alphaWide));

    const Bitmap r8 = MakeFilledBitmap(2, 1, kTexFormatR8, {0, 255});
    Bitmap packed(3, 1, kTexFormatARGB1555);
    BlitImageCore(r8, packed, kBlitScaleBilinear);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0x83, 0xFF, 0xBF, 0xFF, 0xFF}), BitmapBytes(packed));
}

TEST(BlitImageCore, UnsupportedRemappingLeavesTheDestination)
{
    LogTestCapture log;
    const Bitmap source = MakeFilledBitmap(2, 2, kTexFormatYUY2, {1});
    Bitmap dest = MakeFilledBitmap(2, 2, kTexFormatARGB32, {7});
    BlitImageCore(source, dest, kBlitNoScale);
    EXPECT_TRUE(log.HasEntry("Remapping between formats 21 -> 5 is not supported"));
    EXPECT_EQ(std::vector<uint8_t>(16, 7), BitmapBytes(dest));

    Bitmap scaled = MakeFilledBitmap(3, 3, kTexFormatARGB32, {7});
    BlitImageCore(source, scaled, kBlitScaleBilinear);
    EXPECT_EQ(std::vector<uint8_t>(36, 7), BitmapBytes(scaled));

    // Nearest scaling copies whole pixels, so it serves formats the converters do not know.
    const Bitmap packed = MakeFilledBitmap(2, 1, kTexFormatYUY2, {1, 2, 3, 4});
    Bitmap packedWide(4, 1, kTexFormatYUY2);
    BlitImageCore(packed, packedWide, kBlitScaleNearest);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 1, 2, 3, 4, 3, 4}), BitmapBytes(packedWide));

    // Views without pixels are left alone silently.
    BlitImageCore(BitmapView(2, 2, kTexFormatARGB32), dest, kBlitNoScale);
    EXPECT_EQ(2u, log.Entries().size());
}

TEST(BlitFloatImage, ScalesConvertsAndReports)
{
    // Mode 1 on floats is bilinear: 2x2 blocks blend with weights 0.5.
    std::vector<float> values(16 * 4);
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 4; ++c)
            values[i * 4 + c] = float((i % 4) + 4 * (i / 4));
    Bitmap source(4, 4, kTexFormatRGBAFloat);
    std::memcpy(source.GetPixels(), values.data(), values.size() * 4);
    Bitmap dest(2, 2, kTexFormatRGBAFloat);
    BlitImageCore(source, dest, kBlitScaleNearest);
    const std::vector<float> scaled = Floats(dest);
    EXPECT_EQ(2.5f, scaled[0]);
    EXPECT_EQ(4.5f, scaled[4]);
    EXPECT_EQ(10.5f, scaled[8]);

    LogTestCapture log;
    Bitmap rhalf(2, 2, kTexFormatRHalf);
    Bitmap other(4, 4, kTexFormatRGBAFloat);
    BlitImageCore(rhalf, other, kBlitScaleBilinear);
    EXPECT_TRUE(log.HasEntry("Bilinear floating-point blitter is not supported for different pixel formats"));

    // Float into integer with scaling: scale in float, then clamp and round.
    Bitmap bright(8, 8, kTexFormatRGBAFloat);
    for (int i = 0; i < 64 * 4; ++i)
        reinterpret_cast<float*>(bright.GetPixels())[i] = 2.0f;
    Bitmap bytes(4, 4, kTexFormatARGB32);
    BlitImageCore(bright, bytes, kBlitScaleBilinear);
    EXPECT_EQ(std::vector<uint8_t>(64, 255), BitmapBytes(bytes));

    // Integer into float: RGB24 into RGBAHalf gives alpha 1.0; ARGB32 into RFloat multiplies by 1/255.
    const Bitmap rgb = MakeFilledBitmap(1, 1, kTexFormatRGB24, {255, 0, 51});
    Bitmap half(1, 1, kTexFormatRGBAHalf);
    BlitImageCore(rgb, half, kBlitNoScale);
    uint16_t h[4];
    std::memcpy(h, half.GetPixels(), 8);
    EXPECT_EQ(0x3C00, h[0]);
    EXPECT_EQ(0x0000, h[1]);
    EXPECT_EQ(0x3C00, h[3]);
    const Bitmap argb = MakeFilledBitmap(4, 4, kTexFormatARGB32, {0, 51, 0, 0});
    Bitmap red(4, 4, kTexFormatRFloat);
    BlitImageCore(argb, red, kBlitNoScale);
    EXPECT_EQ(51.0f * 0.0039215689f, Floats(red)[5]);
    // Integer source scaled into float: convert at the source size, then scale.
    Bitmap redWide(8, 8, kTexFormatRFloat);
    BlitImageCore(argb, redWide, kBlitScaleBilinear);
    EXPECT_EQ(51.0f * 0.0039215689f, Floats(redWide)[63]);
    // RFloat into RGFloat fills green with 1.0; a single source row serves as both rows.
    Bitmap rg(1, 1, kTexFormatRGFloat);
    BlitImageCore(red, rg, kBlitNoScale);
    EXPECT_EQ(1.0f, Floats(rg)[1]);
    const Bitmap singleRow = MakeFilledBitmap(2, 1, kTexFormatRFloat, {0, 0, 0x80, 0x3F});
    Bitmap tall(2, 3, kTexFormatRFloat);
    BlitImageCore(singleRow, tall, kBlitScaleBilinear);
    EXPECT_EQ(1.0f, Floats(tall)[5]);

    // RGB9E5 is neither float nor in the integer tables.
    Bitmap shared = MakeFilledBitmap(1, 1, kTexFormatRGB9e5Float, {1});
    Bitmap floats(1, 1, kTexFormatRGBAFloat);
    BlitImageCore(shared, floats, kBlitNoScale);
    EXPECT_TRUE(log.HasEntry("Remapping between formats 22 -> 20 is not supported"));
}

TEST(BitmapView, BlitAtAndFlipped)
{
    const Bitmap source = MakeFilledBitmap(4, 2, kTexFormatR8, {1, 2, 3, 4, 5, 6, 7, 8});
    Bitmap dest = MakeFilledBitmap(4, 2, kTexFormatR8, {0});
    source.BlitAt(dest, -2, 0);
    EXPECT_EQ((std::vector<uint8_t>{3, 4, 0, 0, 7, 8, 0, 0}), BitmapBytes(dest));
    Bitmap untouched = MakeFilledBitmap(4, 2, kTexFormatR8, {9});
    source.BlitAt(untouched, 4, 0);
    EXPECT_EQ(std::vector<uint8_t>(8, 9), BitmapBytes(untouched));

    Bitmap flipped(4, 2, kTexFormatR8);
    source.BlitFlipped(flipped, kBlitNoScale);
    EXPECT_EQ((std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}), BitmapBytes(flipped));
    Bitmap placed = MakeFilledBitmap(4, 3, kTexFormatR8, {0});
    source.BlitFlippedAt(placed, 1, 1);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0, 5, 6, 7, 0, 1, 2, 3}), BitmapBytes(placed));

    const Bitmap oneRow = MakeFilledBitmap(3, 1, kTexFormatR8, {1, 2, 3});
    Bitmap plain(3, 1, kTexFormatR8);
    oneRow.BlitFlipped(plain, kBlitNoScale);
    EXPECT_EQ(BitmapBytes(oneRow), BitmapBytes(plain));
}

TEST(BitmapView, ClearChannels)
{
    struct Case
    {
        TextureFormat format;
        int mode;
        Color32 color;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
    };
    const Case cases[] = {
        {kTexFormatARGB32, 1, Color32(10, 20, 30, 40), {1, 2, 3, 4}, {1, 10, 20, 30}},
        {kTexFormatRGBA32, 2, Color32(10, 20, 30, 40), {1, 2, 3, 4}, {1, 2, 3, 40}},
        {kTexFormatRGB565, 1, Color32(0xFF, 0x80, 0x07, 0), {0x12, 0x34}, {0x00, 0xFC}},
        {kTexFormatARGB4444, 3, Color32(0x12, 0x34, 0x56, 0x78), {0xAA, 0xAA}, {0x35, 0x71}},
        {kTexFormatAlpha8, 1, Color32(1, 2, 3, 4), {9}, {9}},
        {kTexFormatAlpha8, 2, Color32(1, 2, 3, 4), {9}, {4}},
        {kTexFormatRGB24, 3, Color32(1, 2, 3, 4), {9, 9, 9}, {1, 2, 3}},
        {kTexFormatYUY2, 3, Color32(1, 2, 3, 4), {9, 9}, {9, 9}},
        {kTexFormatRGB9e5Float, 3, Color32(1, 2, 3, 4), {9, 9, 9, 9}, {9, 9, 9, 9}},
        {kTexFormatARGB32, 0, Color32(1, 2, 3, 4), {9, 9, 9, 9}, {9, 9, 9, 9}},
    };
    for (const Case& c : cases)
    {
        Bitmap bitmap = MakeFilledBitmap(3, 2, c.format, c.before);
        bitmap.ClearChannels(c.color, c.mode);
        std::vector<uint8_t> expected;
        for (int i = 0; i < 6; ++i)
            expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(expected, BitmapBytes(bitmap)) << "format " << c.format << " mode " << c.mode;
    }
    LogTestCapture log;
    Bitmap half = MakeFilledBitmap(1, 1, kTexFormatRGBAHalf, {5});
    half.ClearChannels(Color32(1, 2, 3, 4), 3);
    EXPECT_TRUE(log.HasEntry("Clearing float images not supported in player"));
    EXPECT_EQ(std::vector<uint8_t>(8, 5), BitmapBytes(half));
}

TEST(BitmapView, FlipRows)
{
    Bitmap odd = MakeFilledBitmap(2, 3, kTexFormatRGB24, {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3});
    odd.FlipRows();
    EXPECT_EQ((std::vector<uint8_t>{3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1}), BitmapBytes(odd));
    Bitmap one = MakeFilledBitmap(2, 1, kTexFormatRHalf, {1, 2, 3, 4});
    one.FlipRows();
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), BitmapBytes(one));
    Bitmap floats = MakeFilledBitmap(1, 2, kTexFormatRGBAFloat, {});
    std::memset(floats.GetPixels(), 0xAB, 16);
    floats.FlipRows();
    EXPECT_EQ(0, floats.GetPixels()[0]);
    EXPECT_EQ(0xAB, floats.GetPixels()[16]);
    Bitmap yuv = MakeFilledBitmap(1, 2, kTexFormatYUY2, {1, 2, 3, 4});
    yuv.FlipRows();
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), BitmapBytes(yuv));
}
} // namespace
