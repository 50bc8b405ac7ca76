#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/FloatPixelConverters.h"
#include "Runtime/Graphics/Image/PixelConverters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr TextureFormat kIntegerFormats[] = {
    kTexFormatARGB32,   kTexFormatL8,     kTexFormatAlpha8,   kTexFormatRGB565, kTexFormatRGB24,
    kTexFormatARGB1555, kTexFormatARGB4444, kTexFormatBGR24,  kTexFormatABGR32, kTexFormatRGBA4444,
    kTexFormatBGRA32,   kTexFormatRGBA32, kTexFormatR8,       kTexFormatRG16,
};

// Runs the chain from one format to another over the given source bytes.
std::vector<uint8_t> Convert(TextureFormat from, TextureFormat to, const std::vector<uint8_t>& source)
{
    if (from == to)
        return source;
    const uint32_t count = uint32_t(source.size() / size_t(GetBytesPerPixel(from)));
    std::vector<uint8_t> dest(size_t(count) * GetBytesPerPixel(to), 0xCD);
    PixelConverterChain chain;
    MakePixelConverterChain(chain, from, to);
    EXPECT_FALSE(chain.HasNullStep());
    chain.Run(dest.data(), source.data(), count, GetBytesPerPixel(to), GetBytesPerPixel(from));
    return dest;
}

TEST(PixelConverters, DirectConverterTableHasTheListedPairs)
{
    int direct = 0;
    for (TextureFormat s : kIntegerFormats)
    {
        for (TextureFormat d : kIntegerFormats)
        {
            const bool has = HasDirectPixelConverter(s, d);
            direct += has ? 1 : 0;
            if (s == d)
            {
                EXPECT_FALSE(has);
            }
            else if (s == kTexFormatARGB32 || d == kTexFormatARGB32)
            {
                EXPECT_TRUE(has) << s << " -> " << d;
            }
        }
    }
    EXPECT_EQ(45, direct);
    EXPECT_TRUE(HasDirectPixelConverter(kTexFormatRGB565, kTexFormatBGR24));
    EXPECT_FALSE(HasDirectPixelConverter(kTexFormatBGR24, kTexFormatRGB565));
    EXPECT_TRUE(HasDirectPixelConverter(kTexFormatARGB1555, kTexFormatRGBA32));

    // Formats outside the tables: the null pair for every kind but nearest scaling.
    EXPECT_TRUE(GetPixelRowFunction(kTexFormatYUY2, kTexFormatARGB32, kPixelRowConvert).IsNull());
    EXPECT_TRUE(GetPixelRowFunction(kTexFormatYUY2, kTexFormatYUY2, kPixelRowScaleBilinear).IsNull());
    EXPECT_FALSE(GetPixelRowFunction(kTexFormatYUY2, kTexFormatYUY2, kPixelRowScaleNearest).IsNull());
    EXPECT_TRUE(GetPixelRowFunction(kTexFormatARGB32, kTexFormatRGBA32, 7).IsNull());
    EXPECT_TRUE(GetPixelRowFunction(kTexFormatARGB1555, kTexFormatARGB1555, kPixelRowScaleBilinear).IsNull());
}

TEST(PixelConverters, ChannelRules)
{
    struct Case
    {
        TextureFormat from;
        TextureFormat to;
        std::vector<uint8_t> source;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        // Luminance: white is 254, black 0; alpha is dropped.
        {kTexFormatARGB32, kTexFormatL8, {9, 255, 255, 255, 200, 0, 0, 0}, {254, 0}},
        {kTexFormatL8, kTexFormatARGB32, {77}, {255, 77, 77, 77}},
        {kTexFormatL8, kTexFormatRGB565, {0xFF}, {0xFF, 0xFF}},
        // Missing channels: R8 and RG16 fill with 255, Alpha8 with black.
        {kTexFormatR8, kTexFormatARGB32, {0x40}, {255, 0x40, 255, 255}},
        {kTexFormatRG16, kTexFormatARGB32, {0x10, 0x20}, {255, 0x10, 0x20, 255}},
        {kTexFormatAlpha8, kTexFormatARGB32, {0x33}, {0x33, 0, 0, 0}},
        // Widening repeats top bits; a one-bit alpha is 0 or 255.
        {kTexFormatARGB1555, kTexFormatARGB32, {0xFF, 0x7F, 0xFF, 0xFF}, {0, 255, 255, 255, 255, 255, 255, 255}},
        {kTexFormatRGB565, kTexFormatARGB32, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {kTexFormatARGB4444, kTexFormatARGB32, {0x21, 0x43}, {0x44, 0x33, 0x22, 0x11}},
        // Narrowing keeps top bits: red 0x87 through RGB565 is 0x84 on the way back.
        {kTexFormatARGB32, kTexFormatRGB565, {255, 0x87, 0, 0}, {0x00, 0x80}},
        {kTexFormatRGB565, kTexFormatARGB32, {0x00, 0x80}, {255, 0x84, 0, 0}},
        // An 8-bit alpha becomes bit 7.
        {kTexFormatARGB32, kTexFormatARGB1555, {127, 0, 0, 0, 128, 0, 0, 0}, {0x00, 0x00, 0x00, 0x80}},
        // RGB565 (R5 31, G6 63, B5 1) into ARGB4444: A 15, R 15, G 15, B 0.
        {kTexFormatRGB565, kTexFormatARGB4444, {0xE1, 0xFF}, {0xF0, 0xFF}},
        // Byte moves between the 32-bit formats.
        {kTexFormatARGB32, kTexFormatRGBA32, {1, 2, 3, 4}, {2, 3, 4, 1}},
        {kTexFormatRGBA32, kTexFormatARGB32, {2, 3, 4, 1}, {1, 2, 3, 4}},
        {kTexFormatBGRA32, kTexFormatABGR32, {3, 2, 1, 4}, {4, 3, 2, 1}},
        {kTexFormatRGBA4444, kTexFormatABGR32, {0x4F, 0x28}, {0xFF, 0x44, 0x88, 0x22}},
        // Two steps through ARGB32.
        {kTexFormatBGR24, kTexFormatRG16, {1, 2, 3}, {3, 2}},
        {kTexFormatR8, kTexFormatL8, {100}, {29 + 149 + 29}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Convert(c.from, c.to, c.source)) << c.from << " -> " << c.to;
}

TEST(PixelConverters, EveryPairRoundTripsThroughTheHubConsistently)
{
    // A direct converter gives what the two steps through ARGB32 give.
    std::vector<uint8_t> seed(64 * 4);
    for (size_t i = 0; i < seed.size(); ++i)
        seed[i] = uint8_t(i * 37 + 11);
    for (TextureFormat s : kIntegerFormats)
    {
        const std::vector<uint8_t> source = Convert(kTexFormatARGB32, s, seed);
        for (TextureFormat d : kIntegerFormats)
        {
            if (s == d || s == kTexFormatARGB32 || d == kTexFormatARGB32 || !HasDirectPixelConverter(s, d))
                continue;
            EXPECT_EQ(Convert(kTexFormatARGB32, d, Convert(s, kTexFormatARGB32, source)), Convert(s, d, source))
                << s << " -> " << d;
        }
    }
}

TEST(PixelConverters, LuminanceTableAndEmptyRows)
{
    EXPECT_EQ(76, kLuminanceWeightTable[255][0]);
    EXPECT_EQ(149, kLuminanceWeightTable[255][1]);
    EXPECT_EQ(29, kLuminanceWeightTable[255][2]);
    EXPECT_EQ(0, kLuminanceWeightTable[255][3]);
    EXPECT_EQ(0, kLuminanceWeightTable[3][2]);
    uint8_t dest[4] = {7, 7, 7, 7};
    const uint8_t source[4] = {1, 2, 3, 4};
    PixelConverterChain chain;
    MakePixelConverterChain(chain, kTexFormatBGR24, kTexFormatRGBA4444);
    EXPECT_TRUE(chain.viaIntermediate);
    chain.Run(dest, source, 0, 2, 3);
    EXPECT_EQ(7, dest[0]);
}

PixelRowJob ScalerJob(uint8_t* dest, const uint8_t* upper, const uint8_t* lower, uint32_t count, uint64_t xStart,
                      uint64_t xStep, uint32_t sourceWidth)
{
    PixelRowJob job = {};
    job.dest = dest;
    job.source = upper;
    job.source2 = lower;
    job.count = count;
    job.xStart = xStart;
    job.xStep = xStep;
    job.sourceWidth = sourceWidth;
    return job;
}

TEST(RowScalers, NearestAndIntegerBilinear)
{
    const uint8_t row[4] = {10, 20, 30, 40};
    uint8_t out[4] = {};
    PixelRowJob job = ScalerJob(out, row, row, 4, 0, 0x10000, 4);
    GetPixelRowFunction(kTexFormatR8, kTexFormatR8, kPixelRowScaleNearest)(&job);
    EXPECT_EQ(0, std::memcmp(out, row, 4));

    // One-byte blend of 0 and 255 at fraction 0x8000 truncates to 127.
    const uint8_t ramp[2] = {0, 255};
    job = ScalerJob(out, ramp, ramp, 1, 0x8000, 0, 2);
    GetPixelRowFunction(kTexFormatAlpha8, kTexFormatAlpha8, kPixelRowScaleBilinear)(&job);
    EXPECT_EQ(127, out[0]);

    // A lower-row weight below 256 is ignored by the 8-bit scalers.
    const uint8_t black[2] = {0, 0};
    job = ScalerJob(out, ramp, black, 1, 0, 0, 2);
    job.yFraction.integer = 255;
    GetPixelRowFunction(kTexFormatR8, kTexFormatR8, kPixelRowScaleBilinear)(&job);
    EXPECT_EQ(0, out[0]);
    job.source = black;
    job.source2 = ramp;
    GetPixelRowFunction(kTexFormatR8, kTexFormatR8, kPixelRowScaleBilinear)(&job);
    EXPECT_EQ(0, out[0]);

    // RG16 blends each byte with 16-bit weights: 200 * 0x4000 / 0x10000 = 50.
    const uint8_t rg[4] = {0, 100, 200, 100};
    job = ScalerJob(out, rg, rg, 1, 0x4000, 0, 2);
    GetPixelRowFunction(kTexFormatRG16, kTexFormatRG16, kPixelRowScaleBilinear)(&job);
    EXPECT_EQ(50, out[0]);
    EXPECT_EQ(100, out[1]);

    // RGB565 blends green with 5-bit weights: G 0 and 63 at half gives 31.
    const uint8_t greens[4] = {0x00, 0x00, 0xE0, 0x07};
    job = ScalerJob(out, greens, greens, 1, 0x8000, 0, 2);
    GetPixelRowFunction(kTexFormatRGB565, kTexFormatRGB565, kPixelRowScaleBilinear)(&job);
    EXPECT_EQ(31u << 5, uint32_t(out[0]) | uint32_t(out[1]) << 8);

    // The right neighbour of the last column is that column.
    job = ScalerJob(out, row, row, 1, 0x3FFFF, 0, 4);
    GetPixelRowFunction(kTexFormatR8, kTexFormatR8, kPixelRowScaleBilinear)(&job);
    EXPECT_EQ(40, out[0]);
}

TEST(RowScalers, HalfBlendsOverflowToInfinity)
{
    const uint16_t upper[2] = {0x7BFF, 0x7BFF}; // 65504
    uint16_t out[1] = {};
    PixelRowJob job = ScalerJob(reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(upper),
                                reinterpret_cast<const uint8_t*>(upper), 1, 0, 0, 2);
    job.yFraction.real = 0.0f;
    GetFloatBilinearScaler(kTexFormatRHalf)(&job);
    EXPECT_EQ(0x7BFF, out[0]);
    const float blend[2] = {65520.0f, 65520.0f};
    float wide[1] = {};
    job = ScalerJob(reinterpret_cast<uint8_t*>(wide), reinterpret_cast<const uint8_t*>(blend),
                    reinterpret_cast<const uint8_t*>(blend), 1, 0x8000, 0, 2);
    job.yFraction.real = 0.5f;
    GetFloatBilinearScaler(kTexFormatRFloat)(&job);
    EXPECT_EQ(65520.0f, wide[0]);
    EXPECT_TRUE(GetFloatBilinearScaler(kTexFormatARGB32).IsNull());
}

template <class T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

std::vector<uint8_t> RunCall(const PixelRowCall& call, const std::vector<uint8_t>& source, uint32_t count,
                             int destBytes, int sourceBytes)
{
    std::vector<uint8_t> dest(size_t(count) * destBytes, 0xCD);
    PixelRowJob job = {};
    job.dest = dest.data();
    job.source = source.data();
    job.count = count;
    job.destBytesPerPixel = uint8_t(destBytes);
    job.sourceBytesPerPixel = uint8_t(sourceBytes);
    call(&job);
    return dest;
}

TEST(FloatConverters, ToAndFromARGB32)
{
    const float nan = std::nanf("");
    const std::vector<uint8_t> rfloat = Bytes<float>({0.5f, -1.0f, 2.0f, nan, 1.0f, 0.0f, 0.25f, 0.75f, 0.1f});
    const std::vector<uint8_t> argb = RunCall(GetFloatToARGB32Converter(kTexFormatRFloat), rfloat, 9, 4, 4);
    const uint8_t expectedRed[9] = {128, 0, 255, 0, 255, 0, 64, 191, 26};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(255, argb[i * 4 + 0]) << i;
        EXPECT_EQ(expectedRed[i], argb[i * 4 + 1]) << i;
        EXPECT_EQ(255, argb[i * 4 + 2]) << i;
        EXPECT_EQ(255, argb[i * 4 + 3]) << i;
    }
    // The vector path and the scalar path agree on every pixel.
    const std::vector<uint8_t> scalar = RunCall(GetFloatToARGB32Converter(kTexFormatRFloat), rfloat, 1, 4, 4);
    EXPECT_EQ(0, std::memcmp(scalar.data(), argb.data(), 4));

    const std::vector<uint8_t> white = {255, 255, 0, 0};
    const std::vector<uint8_t> one = RunCall(GetARGB32ToFloatConverter(kTexFormatRFloat), white, 1, 4, 4);
    float value;
    std::memcpy(&value, one.data(), 4);
    EXPECT_EQ(1.0f, value);
    EXPECT_EQ(Bytes<uint16_t>({0x3C00}), RunCall(GetARGB32ToFloatConverter(kTexFormatRHalf), white, 1, 2, 4));
    const std::vector<uint8_t> argbFloat = RunCall(GetARGB32ToFloatConverter(kTexFormatARGBFloat),
                                                   {51, 255, 0, 102}, 1, 16, 4);
    EXPECT_EQ(Bytes<float>({51 * 0.0039215689f, 1.0f, 0.0f, 102 * 0.0039215689f}), argbFloat);
}

TEST(FloatConverters, BetweenFloatFormats)
{
    // RFloat into RGBAHalf: (R, 1, 1, 1).
    EXPECT_EQ(Bytes<uint16_t>({0x3800, 0x3C00, 0x3C00, 0x3C00}),
              RunCall(GetFloatConverter(kTexFormatRFloat, kTexFormatRGBAHalf), Bytes<float>({0.5f}), 1, 8, 4));
    // RGHalf into ARGBFloat: (A 1, R, G, B 1).
    EXPECT_EQ(Bytes<float>({1.0f, 2.0f, -0.5f, 1.0f}),
              RunCall(GetFloatConverter(kTexFormatRGHalf, kTexFormatARGBFloat), Bytes<uint16_t>({0x4000, 0xB800}), 1,
                      16, 4));
    // ARGBFloat into RGBAFloat reorders; RGBAFloat into RFloat drops.
    EXPECT_EQ(Bytes<float>({2.0f, 3.0f, 4.0f, 1.0f}),
              RunCall(GetFloatConverter(kTexFormatARGBFloat, kTexFormatRGBAFloat),
                      Bytes<float>({1.0f, 2.0f, 3.0f, 4.0f}), 1, 16, 16));
    EXPECT_EQ(Bytes<float>({5.0f}), RunCall(GetFloatConverter(kTexFormatRGBAFloat, kTexFormatRFloat),
                                            Bytes<float>({5.0f, 6.0f, 7.0f, 8.0f}), 1, 4, 16));
    // Half subnormals widen exactly; 2^-25 rounds away from zero to the smallest subnormal; 65520 overflows.
    EXPECT_EQ(Bytes<float>({std::ldexp(1.0f, -24)}),
              RunCall(GetFloatConverter(kTexFormatRHalf, kTexFormatRFloat), Bytes<uint16_t>({0x0001}), 1, 4, 2));
    EXPECT_EQ(Bytes<uint16_t>({0x0001, 0x7C00, 0xFC00}),
              RunCall(GetFloatConverter(kTexFormatRFloat, kTexFormatRHalf),
                      Bytes<float>({std::ldexp(1.0f, -25), 65520.0f, -70000.0f}), 3, 2, 4));
    // Float to float copies bits, NaN payloads included.
    const std::vector<uint8_t> payload = Bytes<uint32_t>({0x7FC01234u, 0x80000000u});
    EXPECT_EQ(Bytes<uint32_t>({0x7FC01234u, 0x80000000u, 0x3F800000u}),
              RunCall(GetFloatConverter(kTexFormatRGFloat, kTexFormatRGBFloat), payload, 1, 12, 8));
    EXPECT_TRUE(GetFloatConverter(kTexFormatRFloat, kTexFormatRFloat).IsNull());
    EXPECT_TRUE(GetFloatConverter(kTexFormatRFloat, kTexFormatARGB32).IsNull());
}
} // namespace
