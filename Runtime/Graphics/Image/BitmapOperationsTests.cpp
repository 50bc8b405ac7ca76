#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/GfxFormatConversion.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageResample.h"
#include "Runtime/Graphics/Image/MipMaps.h"
#include "Runtime/Graphics/Image/TextureDecodeValues.h"
#include "Runtime/Graphics/Image/ImageTestSupport.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Math/Half.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
TEST(Resample, Kernels)
{
    // Mitchell rings below zero between 1 and 2; its non-negative form never does, and both sum to one over
    // unit-spaced taps.
    EXPECT_LT(EvaluateResampleKernel(kResampleMitchell, 1.5f), 0.0f);
    for (float x = -2.5f; x <= 2.5f; x += 0.03125f)
        EXPECT_GE(EvaluateResampleKernel(kResampleNonNegativeMitchell, x), 0.0f) << x;
    for (ResampleKernel kernel : {kResampleMitchell, kResampleCubicBSpline})
    {
        for (float offset : {0.0f, 0.25f, 0.5f})
        {
            float sum = 0.0f;
            for (int i = -3; i <= 3; ++i)
                sum += EvaluateResampleKernel(kernel, float(i) + offset);
            EXPECT_NEAR(1.0f, sum, 1e-5f) << kernel << " " << offset;
        }
    }
    // The lifted kernel keeps an area of one.
    double area = 0.0;
    for (int i = -4096; i < 4096; ++i)
        area += EvaluateResampleKernel(kResampleNonNegativeMitchell, (float(i) + 0.5f) / 1024.0f) / 1024.0;
    EXPECT_NEAR(1.0, area, 1e-4);
    EXPECT_EQ(kResampleMitchell, ChooseResampleKernel(kTexFormatRGBA32, 4, 2));
    EXPECT_EQ(kResampleCubicBSpline, ChooseResampleKernel(kTexFormatRGBA32, 2, 4));
    EXPECT_EQ(kResampleCubicBSpline, ChooseResampleKernel(kTexFormatRGBAFloat, 4, 4));
    EXPECT_EQ(kResampleNonNegativeMitchell, ChooseResampleKernel(kTexFormatRGBAFloat, 8, 4));
}

// Our separable resampler, configured with the library's own kernels, against stb_image_resize on the same
// images: the two must agree to rounding in every working layout, both colour spaces, shrinking and enlarging,
// and with padded row strides.
TEST(Resample, SeparableResamplerMatchesLibrary)
{
    struct Case
    {
        TextureFormat format;
        int inW, inH, outW, outH;
        ResampleKernel horizontal, vertical;
    };
    const Case cases[] = {
        {kTexFormatRGBA32, 17, 13, 5, 4, kResampleMitchell, kResampleMitchell},
        {kTexFormatRGBA32, 6, 5, 13, 11, kResampleCubicBSpline, kResampleCubicBSpline},
        {kTexFormatARGB32, 19, 4, 7, 9, kResampleMitchell, kResampleCubicBSpline},
        {kTexFormatRGB24, 9, 16, 25, 3, kResampleCubicBSpline, kResampleMitchell},
        {kTexFormatAlpha8, 31, 1, 4, 1, kResampleMitchell, kResampleMitchell},
        {kTexFormatBGRA32, 3, 3, 1, 1, kResampleMitchell, kResampleMitchell},
        {kTexFormatRGBFloat, 16, 12, 5, 7, kResampleMitchell, kResampleMitchell},
        {kTexFormatRGBAFloat, 7, 21, 16, 6, kResampleCubicBSpline, kResampleMitchell},
        {kTexFormatARGBFloat, 12, 12, 12, 5, kResampleCubicBSpline, kResampleMitchell},
    };
    for (const Case& c : cases)
    {
        for (bool sRGB : {false, true})
        {
            const bool isFloat = IsFloatTextureFormat(c.format);
            const int bpp = GetBytesPerPixel(c.format);
            // Rows padded by a few bytes (a multiple of four, so float rows stay aligned).
            const int inStride = c.inW * bpp + 8, outStride = c.outW * bpp + 4;
            std::vector<uint8_t> in(size_t(inStride) * c.inH);
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = uint8_t((i * 151 + 17) ^ (i >> 3));
            if (isFloat)
            {
                // HDR values up to 8, hard edges included.
                for (size_t i = 0; i + 4 <= in.size(); i += 4)
                {
                    const float v = float((i / 4 * 37) % 97) / 12.0f;
                    std::memcpy(&in[i], &v, 4);
                }
            }
            std::vector<uint8_t> ours(size_t(outStride) * c.outH, 0xCD), library(ours);
            const BitmapView source(c.inW, c.inH, inStride, c.format, in.data());
            ASSERT_TRUE(ResampleImageSeparable(source, BitmapView(c.outW, c.outH, outStride, c.format, ours.data()),
                                               sRGB, c.horizontal, c.vertical));
            ASSERT_TRUE(ResampleImageWithLibrary(source,
                                                 BitmapView(c.outW, c.outH, outStride, c.format, library.data()),
                                                 sRGB, c.horizontal, c.vertical));
            for (int y = 0; y < c.outH; ++y)
            {
                for (int x = 0; x < outStride; x += isFloat ? 4 : 1)
                {
                    const size_t i = size_t(y) * outStride + x;
                    const bool padding = x >= c.outW * bpp;
                    if (padding)
                    {
                        // Neither back end writes past the row.
                        EXPECT_EQ(0xCD, ours[i]);
                        EXPECT_EQ(0xCD, library[i]);
                    }
                    else if (isFloat)
                    {
                        float a, b;
                        std::memcpy(&a, &ours[i], 4);
                        std::memcpy(&b, &library[i], 4);
                        EXPECT_NEAR(b, a, 1e-4f * std::max(1.0f, std::fabs(b)))
                            << c.format << " sRGB " << sRGB << " at " << x << "," << y;
                    }
                    else
                    {
                        EXPECT_NEAR(int(library[i]), int(ours[i]), 1)
                            << c.format << " sRGB " << sRGB << " at " << x << "," << y;
                    }
                }
            }
        }
    }

    // The library cannot take the non-negative kernel and refuses it, like a format without a channel layout.
    const Bitmap rgba = MakeFilledBitmap(4, 4, kTexFormatRGBAFloat, {0});
    Bitmap small(2, 2, kTexFormatRGBAFloat);
    EXPECT_FALSE(
        ResampleImageWithLibrary(rgba, small, false, kResampleNonNegativeMitchell, kResampleNonNegativeMitchell));
    const Bitmap half = MakeFilledBitmap(4, 4, kTexFormatRGBAHalf, {0});
    Bitmap halfSmall(2, 2, kTexFormatRGBAHalf);
    EXPECT_FALSE(ResampleImageWithLibrary(half, halfSmall, false, kResampleMitchell, kResampleMitchell));
    EXPECT_FALSE(ResampleImageSeparable(half, halfSmall, false, kResampleMitchell, kResampleMitchell));
}

TEST(Resample, WorkingFormat)
{
    struct Case
    {
        TextureFormat source, dest, working;
    };
    const Case cases[] = {
        {kTexFormatRGB565, kTexFormatRGBA32, kTexFormatRGBA32},
        {kTexFormatRGBA32, kTexFormatRGB24, kTexFormatRGBA32},
        {kTexFormatRGBAHalf, kTexFormatRGBAHalf, kTexFormatNone},
        {kTexFormatAlpha8, kTexFormatAlpha8, kTexFormatAlpha8},
        {kTexFormatARGB4444, kTexFormatRGBAHalf, kTexFormatARGB32},
        {kTexFormatRGB565, kTexFormatR8, kTexFormatRGB24},
        {kTexFormatRGBA4444, kTexFormatRG16, kTexFormatRGBA32},
        {kTexFormatRGBAFloat, kTexFormatARGB32, kTexFormatARGB32},
        {kTexFormatRGBAHalf, kTexFormatRGB24, kTexFormatNone},
        {kTexFormatRGBAFloat, kTexFormatRGB24, kTexFormatRGBAFloat},
        {kTexFormatR8, kTexFormatRG16, kTexFormatNone},
        {kTexFormatBGR24, kTexFormatBGRA32, kTexFormatBGR24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.working, ChooseResampleWorkingFormat(c.source, c.dest)) << c.source << " -> " << c.dest;
}

TEST(Resample, ModeThreeFiltersAndKeepsHDRNonNegative)
{
    // A hard edge downscaled with the non-negative kernel stays non-negative; plain Mitchell overshoots.
    Bitmap source(8, 8, kTexFormatRGBAFloat);
    float* values = reinterpret_cast<float*>(source.GetPixels());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                values[(y * 8 + x) * 4 + c] = x < 4 ? 0.0f : 100.0f;
    Bitmap dest(3, 3, kTexFormatRGBAFloat);
    dest.BlitImage(source, 3);
    const float* out = reinterpret_cast<const float*>(dest.GetPixels());
    for (int i = 0; i < 9 * 4; ++i)
        EXPECT_GE(out[i], 0.0f) << i;
    Bitmap ringing(3, 3, kTexFormatRGBAFloat);
    ASSERT_TRUE(ResampleImageWithLibrary(source, ringing, false, kResampleMitchell, kResampleMitchell));
    float lowest = 0.0f;
    for (int i = 0; i < 9 * 4; ++i)
        lowest = std::min(lowest, reinterpret_cast<const float*>(ringing.GetPixels())[i]);
    EXPECT_LT(lowest, 0.0f);

    // The back end mode 3 picks: the library unless an axis shrinks an HDR image, which takes our resampler on
    // both axes (here the non-negative kernel across, the B-spline down).
    struct Route
    {
        TextureFormat format;
        int outW, outH;
        bool separable;
        ResampleKernel horizontal, vertical;
    };
    const Route routes[] = {
        {kTexFormatRGBAFloat, 3, 12, true, kResampleNonNegativeMitchell, kResampleCubicBSpline},
        {kTexFormatRGBAFloat, 12, 11, false, kResampleCubicBSpline, kResampleCubicBSpline},
        {kTexFormatRGBA32, 3, 12, false, kResampleMitchell, kResampleCubicBSpline},
    };
    for (const Route& r : routes)
    {
        const Bitmap image = MakeFilledBitmap(8, 8, r.format, {0, 0, 0x40, 0x41, 0x17, 0x3F, 0x80, 0xC0, 200});
        Bitmap viaMode3(r.outW, r.outH, r.format);
        viaMode3.BlitImage(image, 3);
        Bitmap expected(r.outW, r.outH, r.format);
        ASSERT_TRUE(r.separable ? ResampleImageSeparable(image, expected, false, r.horizontal, r.vertical)
                                : ResampleImageWithLibrary(image, expected, false, r.horizontal, r.vertical));
        EXPECT_EQ(BitmapBytes(expected), BitmapBytes(viaMode3)) << r.format << " " << r.outW << "x" << r.outH;
    }

    // A flat image stays flat through every kernel, in linear and sRGB space.
    const Bitmap flat = MakeFilledBitmap(4, 4, kTexFormatRGBA32, {200, 100, 50, 255});
    for (bool sRGB : {false, true})
    {
        Bitmap small(2, 2, kTexFormatRGBA32);
        small.BlitImage(flat, sRGB, 3);
        const std::vector<uint8_t> pixel = {200, 100, 50, 255};
        EXPECT_EQ(BitmapBytes(MakeFilledBitmap(2, 2, kTexFormatRGBA32, pixel)), BitmapBytes(small)) << sRGB;
        Bitmap large(5, 7, kTexFormatRGBA32);
        large.BlitImage(flat, sRGB, 3);
        EXPECT_EQ(BitmapBytes(MakeFilledBitmap(5, 7, kTexFormatRGBA32, pixel)), BitmapBytes(large)) << sRGB;
    }

    // sRGB filtering averages in linear light: black and white give a brighter grey than linear filtering.
    const Bitmap stripes = MakeFilledBitmap(2, 1, kTexFormatRGB24, {0, 0, 0, 255, 255, 255});
    Bitmap linearGrey(1, 1, kTexFormatRGB24);
    Bitmap srgbGrey(1, 1, kTexFormatRGB24);
    linearGrey.BlitImage(stripes, false, 3);
    srgbGrey.BlitImage(stripes, true, 3);
    EXPECT_EQ(128, linearGrey.GetPixels()[0]);
    EXPECT_GT(srgbGrey.GetPixels()[0], 180);

    // Alpha8 scales its one channel; RGBAHalf has no working format and is left alone.
    const Bitmap alpha = MakeFilledBitmap(4, 4, kTexFormatAlpha8, {77});
    Bitmap alphaSmall(2, 2, kTexFormatAlpha8);
    alphaSmall.BlitImage(alpha, 3);
    EXPECT_EQ(std::vector<uint8_t>(4, 77), BitmapBytes(alphaSmall));
    const Bitmap halves = MakeFilledBitmap(4, 4, kTexFormatRGBAHalf, {1});
    Bitmap halvesSmall = MakeFilledBitmap(2, 2, kTexFormatRGBAHalf, {9});
    halvesSmall.BlitImage(halves, 3);
    EXPECT_EQ(std::vector<uint8_t>(32, 9), BitmapBytes(halvesSmall));

    // Equal sizes are a plain conversion; a mode outside 0-3 does nothing.
    const Bitmap argb = MakeFilledBitmap(2, 2, kTexFormatARGB32, {1, 2, 3, 4});
    Bitmap rgba(2, 2, kTexFormatRGBA32);
    rgba.BlitImage(argb, 3);
    EXPECT_EQ(BitmapBytes(MakeFilledBitmap(2, 2, kTexFormatRGBA32, {2, 3, 4, 1})), BitmapBytes(rgba));
    Bitmap untouched = MakeFilledBitmap(2, 2, kTexFormatRGBA32, {5});
    untouched.BlitImage(argb, 4);
    untouched.BlitImage(argb, -1);
    EXPECT_EQ(std::vector<uint8_t>(16, 5), BitmapBytes(untouched));
}

TEST(BlitImage, FlipOption)
{
    const Bitmap source = MakeFilledBitmap(1, 3, kTexFormatR8, {1, 2, 3});
    for (int mode : {0, 3})
    {
        Bitmap dest(1, 3, kTexFormatR8);
        dest.BlitImageFlipped(source, mode);
        EXPECT_EQ((std::vector<uint8_t>{3, 2, 1}), BitmapBytes(dest)) << mode;
    }
}

TEST(Bitmap, CopiesAndReshapes)
{
    const Bitmap source = MakeFilledBitmap(4, 2, kTexFormatR8, {1, 2, 3, 4, 5, 6, 7, 8});
    Bitmap dest = MakeFilledBitmap(4, 2, kTexFormatR8, {0});
    dest.CopyInto(-2, 0, source);
    EXPECT_EQ((std::vector<uint8_t>{3, 4, 0, 0, 7, 8, 0, 0}), BitmapBytes(dest));
    Bitmap corner = MakeFilledBitmap(2, 1, kTexFormatR8, {0});
    corner.CopyInto(0, 0, source);
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), BitmapBytes(corner));
    Bitmap flipped = MakeFilledBitmap(4, 2, kTexFormatR8, {0});
    flipped.CopyIntoFlipped(0, 0, source);
    EXPECT_EQ((std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}), BitmapBytes(flipped));

    Bitmap copy;
    copy.ReformatLike(source, false);
    EXPECT_TRUE(copy.Equals(source));
    uint8_t* block = copy.GetPixels();
    copy.ReformatLike(copy, false);
    EXPECT_EQ(block, copy.GetPixels());

    const uint8_t strided[] = {1, 2, 0xEE, 3, 4, 0xEE};
    const Bitmap packed(2, 2, 3, kTexFormatR8, strided);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), BitmapBytes(packed));

    Bitmap converting = MakeFilledBitmap(2, 1, kTexFormatARGB32, {255, 10, 20, 30});
    block = converting.GetPixels();
    converting.ReformatAndConvert(2, 1, kTexFormatARGB32, 3);
    EXPECT_EQ(block, converting.GetPixels());
    converting.ReformatAndConvert(2, 1, kTexFormatRGB24, 0);
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 10, 20, 30}), BitmapBytes(converting));
    converting.ReformatAndConvertFrom(source, 4, 2, kTexFormatR8, 0);
    EXPECT_TRUE(converting.Equals(source));
    converting.ReformatAndConvert(0, 0, kTexFormatR8, 0);
    EXPECT_FALSE(converting.HasPixels());

    Bitmap cleared = MakeFilledBitmap(2, 1, kTexFormatRGBA32, {1, 2, 3, 4});
    cleared.Clear(Color32(9, 9, 9, 9), 2);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 9, 1, 2, 3, 9}), BitmapBytes(cleared));
    Bitmap rows = MakeFilledBitmap(1, 2, kTexFormatR8, {1, 2});
    rows.FlipVertically();
    EXPECT_EQ((std::vector<uint8_t>{2, 1}), BitmapBytes(rows));
}

TEST(ConvertPixels, RowsAndGreyscale)
{
    uint8_t argb[4] = {255, 1, 2, 3};
    uint8_t rgb[3] = {};
    ConvertPixels(argb, kTexFormatARGB32, rgb, kTexFormatRGB24, 1);
    EXPECT_EQ(1, rgb[0]);
    EXPECT_EQ(3, rgb[2]);
    ConvertPixels(argb, kTexFormatARGB32, argb, kTexFormatARGB32, 1);
    EXPECT_EQ(255, argb[0]);

    const uint16_t values[2] = {0x80FF, 0x0102};
    Color32 out[2];
    ConvertImageToRGBA32(values, kTexFormatR16, out, 2, 1, 8);
    EXPECT_EQ(Color32(128, 128, 128, 255).GetPacked(), out[0].GetPacked());
    EXPECT_EQ(Color32(1, 1, 1, 255).GetPacked(), out[1].GetPacked());
    const uint8_t bgr[3] = {3, 2, 1};
    ConvertImageToRGBA32(bgr, kTexFormatBGR24, out, 1, 1, 4);
    EXPECT_EQ(Color32(1, 2, 3, 255).GetPacked(), out[0].GetPacked());
}

TEST(MipMaps, TwoDimensionalChains)
{
    struct Case
    {
        int width, height;
        std::vector<uint8_t> level0;
        std::vector<uint8_t> rest;
    };
    const Case cases[] = {
        // 4x4: truncated 2x2 box averages, then the average of those.
        {4, 4, {0, 2, 10, 20, 4, 7, 30, 40, 100, 100, 0, 0, 100, 100, 0, 255}, {3, 25, 100, 63, 47}},
        // 3x3: the centre pixel.
        {3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {5}},
        // 5x1: weights 64 and 192 between neighbours; p2 does not contribute.
        {5, 1, {0, 100, 255, 200, 0}, {75, 150, 112}},
        {1, 1, {42}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> chain(c.level0);
        chain.resize(c.level0.size() + c.rest.size() + 16, 0xEE);
        CreateMipMapChain(chain.data(), c.width, c.height, 1, kTexFormatR8);
        EXPECT_EQ(c.rest, std::vector<uint8_t>(chain.begin() + long(c.level0.size()),
                                               chain.begin() + long(c.level0.size() + c.rest.size())))
            << c.width << "x" << c.height;
        EXPECT_EQ(0xEE, chain[c.level0.size() + c.rest.size()]);
    }

    LogTestCapture log;
    uint8_t untouched[4] = {1, 2, 3, 4};
    CreateMipMapChain(untouched, 0, 4, 1, kTexFormatR8);
    EXPECT_TRUE(log.HasEntry("Invalid width (0) or height (4) used for creating mipmaps."));
    EXPECT_EQ(1, untouched[0]);
}

TEST(MipMaps, VolumeChains)
{
    // 4x4x2 RGBAHalf: level 1 averages the two reduced slices, level 2 uses the 2D path.
    const int level0 = 4 * 4 * 2 * 4;
    std::vector<uint16_t> chain(size_t(level0 + 2 * 2 * 4 + 4), 0);
    for (int i = 0; i < level0; ++i)
        chain[size_t(i)] = FloatToHalf(i < level0 / 2 ? 1.0f : 3.0f);
    CreateMipMapChain(chain.data(), 4, 4, 2, kTexFormatRGBAHalf);
    for (int i = level0; i < int(chain.size()); ++i)
        EXPECT_EQ(FloatToHalf(2.0f), chain[size_t(i)]) << i;

    // 2x2x3 R8: level 1 uses slices 0 and 1 only.
    std::vector<uint8_t> bytes = {10, 10, 10, 10, 30, 30, 30, 30, 200, 200, 200, 200, 0xEE, 0xEE};
    CreateMipMapChain(bytes.data(), 2, 2, 3, kTexFormatR8);
    EXPECT_EQ(20, bytes[12]);
    EXPECT_EQ(0xEE, bytes[13]);

    // Float slices average in single precision.
    std::vector<float> floats = {1.0f, 1.0f, 1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 2.0f, 0.0f};
    CreateMipMapChain(floats.data(), 2, 2, 2, kTexFormatRFloat);
    EXPECT_EQ(1.5f, floats[8]);
}

TEST(TextureDecodeValues, ByUsageMode)
{
    struct Case
    {
        int usage;
        bool linear;
        Vector4f expected;
    };
    const Case cases[] = {
        {5, true, Vector4f(34.493244f, 2.2f, 0, 1)}, {5, false, Vector4f(5, 1, 0, 1)},
        {2, false, Vector4f(5, 1, 0, 1)},            {9, true, Vector4f(34.493244f, 2.2f, 0, 1)},
        {1, false, Vector4f(2, 1, 0, 0)},            {7, true, Vector4f(4.5947938f, 1, 0, 0)},
        {4, true, Vector4f(2, 1, -1, 0)},            {0, true, Vector4f(1, 1, 0, 0)},
        {3, false, Vector4f(1, 1, 0, 0)},            {-1, true, Vector4f(1, 1, 0, 0)},
        {10, true, Vector4f(1, 1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        const Vector4f v = ComputeTextureDecodeValues(c.usage, c.linear);
        EXPECT_EQ(c.expected.x, v.x) << c.usage;
        EXPECT_EQ(c.expected.y, v.y) << c.usage;
        EXPECT_EQ(c.expected.z, v.z) << c.usage;
        EXPECT_EQ(c.expected.w, v.w) << c.usage;
        // Intensity 1 gives the same vector.
        const Vector4f same = ComputeTextureDecodeValuesWithIntensity(c.usage, c.linear, c.linear ? 1 : 0, 1.0f);
        EXPECT_FLOAT_EQ(v.x, same.x) << c.usage;
        EXPECT_EQ(v.y, same.y) << c.usage;
        EXPECT_EQ(v.w, same.w) << c.usage;
    }
    EXPECT_EQ(1.0f, ComputeTextureDecodeValuesWithIntensity(7, true, 1, 0.5f).x);
    EXPECT_NEAR(0.214f, ComputeTextureDecodeValuesWithIntensity(0, true, 1, 0.5f).x, 0.001f);
    EXPECT_EQ(1.0f, ComputeTextureDecodeValuesWithIntensity(3, true, 1, 7.0f).x);
    const Vector4f gamma = ComputeTextureDecodeValuesWithIntensity(2, false, 0, 2.0f);
    EXPECT_EQ(10.0f, gamma.x);
    EXPECT_EQ(1.0f, gamma.w);
}
} // namespace

namespace
{
TEST(GfxFormatConversion, ConvertsEachImage)
{
    // Two 2x1 BGRA8 images into RGBA8.
    const uint8_t source[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t dest[16] = {};
    ASSERT_TRUE(ConvertGfxFormatImagesPacked(GfxFormat(63), source, GfxFormat(8), dest, 2, 1, 2));
    const uint8_t expected[16] = {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16};
    EXPECT_EQ(0, std::memcmp(expected, dest, 16));
    EXPECT_FALSE(ConvertGfxFormatImagesPacked(GfxFormat(0), source, GfxFormat(8), dest, 2, 1, 1));
}

TEST(GfxFormatConversion, CompressedSourcesDecodeOnTheCPU)
{
    // Two DXT1 blocks side by side: a 5x3 image whose visible pixels come from the block-rounded 8x4 decode.
    std::vector<uint8_t> blocks(16);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = uint8_t(i * 41 + 7);
    std::vector<uint8_t> whole(8 * 4 * 4);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT1, kTexFormatRGBA32, 8, 4, blocks.data(), 8, 4, whole.data()));
    const GfxFormat dxt1 = GetGfxFormatForTextureFormat(kTexFormatDXT1, false);
    const GfxFormat dxt1sRGB = GetGfxFormatForTextureFormat(kTexFormatDXT1, true);
    struct Case
    {
        GfxFormat source, dest;
        int width, height, dstRowBytes;
    } cases[] = {
        {dxt1, GfxFormat(8), 5, 3, 5 * 4},     // tight rows, fewer than four: through a temporary image
        {dxt1sRGB, GfxFormat(4), 5, 3, 9 * 4}, // padded rows
        {dxt1, GfxFormat(8), 8, 4, 8 * 4},     // whole blocks straight into the destination
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> dest(size_t(c.dstRowBytes) * c.height + 64, 0xEE);
        ASSERT_TRUE(ConvertGfxFormatImages(c.source, blocks.data(), c.dest, dest.data(), c.dstRowBytes, c.width,
                                           c.height, 1))
            << c.width << "x" << c.height;
        for (int y = 0; y < c.height; ++y)
        {
            EXPECT_EQ(0, std::memcmp(&dest[size_t(y) * c.dstRowBytes], &whole[size_t(y) * 8 * 4], c.width * 4))
                << c.width << "x" << c.height << " row " << y;
            for (int x = c.width * 4; x < c.dstRowBytes; ++x)
                EXPECT_EQ(0xEE, dest[size_t(y) * c.dstRowBytes + x]) << "padding of row " << y;
        }
        for (size_t i = size_t(c.dstRowBytes) * c.height; i < dest.size(); ++i)
            ASSERT_EQ(0xEE, dest[i]) << "past the image";
    }

    // BC6H into half-float RGBA, as its fallback chain asks.
    const std::vector<uint8_t> bc6h(16, 0x3C);
    std::vector<uint16_t> halves(16 * 4), expected(16 * 4);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatBC6H, kTexFormatRGBAHalf, 4, 4, bc6h.data(), 4, 4, expected.data()));
    ASSERT_TRUE(ConvertGfxFormatImagesPacked(GetGfxFormatForTextureFormat(kTexFormatBC6H, false), bc6h.data(),
                                             GfxFormat(48), reinterpret_cast<uint8_t*>(halves.data()), 4, 4, 1));
    EXPECT_EQ(expected, halves);

    // Refused, nothing written: no software decoder (ETC), a layout the decoders do not write (BGRA, half RGBA
    // from DXT1), rows too short for the image.
    std::vector<uint8_t> dest(8 * 4 * 8, 0xEE);
    const std::vector<uint8_t> untouched = dest;
    EXPECT_FALSE(ConvertGfxFormatImagesPacked(GetGfxFormatForTextureFormat(kTexFormatETC_RGB4, false),
                                              blocks.data(), GfxFormat(8), dest.data(), 4, 4, 1));
    EXPECT_FALSE(ConvertGfxFormatImagesPacked(dxt1, blocks.data(), GfxFormat(63), dest.data(), 4, 4, 1));
    EXPECT_FALSE(ConvertGfxFormatImagesPacked(dxt1, blocks.data(), GfxFormat(48), dest.data(), 4, 4, 1));
    EXPECT_FALSE(ConvertGfxFormatImages(dxt1, blocks.data(), GfxFormat(8), dest.data(), 4 * 4, 5, 4, 1));
    EXPECT_EQ(untouched, dest);
}
} // namespace
