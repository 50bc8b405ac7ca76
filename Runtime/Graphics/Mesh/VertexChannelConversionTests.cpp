#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// One channel, one vertex, tightly packed: converts raw component bytes from one format to another.
struct Single
{
    int channel;
    uint8_t srcFormat, srcDim, dstFormat, dstDim;
};

std::vector<uint8_t> Convert(const Single& c, const void* src, size_t srcBytes)
{
    std::vector<uint8_t> in(srcBytes + 16, 0);
    std::memcpy(in.data(), src, srcBytes);
    const uint32_t dstSize = GetVertexChannelFormatSize(c.dstFormat) * c.dstDim;
    std::vector<uint8_t> out(dstSize + 16, 0xCD);
    StreamInfo srcStreams[kMaxVertexStreams] = {};
    StreamInfo dstStreams[kMaxVertexStreams] = {};
    ChannelInfo srcChannels[kShaderChannelCount] = {};
    ChannelInfo dstChannels[kShaderChannelCount] = {};
    srcChannels[c.channel] = {0, 0, c.srcFormat, c.srcDim};
    dstChannels[c.channel] = {0, 0, c.dstFormat, c.dstDim};
    srcStreams[0].stride = static_cast<uint8_t>(GetVertexChannelFormatSize(c.srcFormat) * c.srcDim);
    dstStreams[0].stride = static_cast<uint8_t>(dstSize);
    ConvertVertexChannels(1, 1u << c.channel, srcStreams, srcChannels, in.data(), dstStreams, dstChannels,
                          out.data());
    out.resize(dstSize);
    return out;
}

template <class T, class S>
std::vector<T> ConvertAs(const Single& c, const std::vector<S>& src)
{
    const std::vector<uint8_t> bytes = Convert(c, src.data(), src.size() * sizeof(S));
    std::vector<T> result(bytes.size() / sizeof(T));
    std::memcpy(result.data(), bytes.data(), result.size() * sizeof(T));
    return result;
}

float Bits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(ConvertVertexChannels, SameFormatFillsExtraComponentsWithZero)
{
    const std::vector<float> position = {1, 2, 3};
    EXPECT_EQ((ConvertAs<float>({0, kChannelFormatFloat, 3, kChannelFormatFloat, 4}, position)),
              (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ((ConvertAs<float>({0, kChannelFormatFloat, 3, kChannelFormatFloat, 2}, position)),
              (std::vector<float>{1, 2}));
    // An absent source channel of the same format zero-fills the destination.
    EXPECT_EQ((ConvertAs<float>({0, kChannelFormatFloat, 0, kChannelFormatFloat, 2}, position)),
              (std::vector<float>{0, 0}));
}

TEST(ConvertVertexChannels, FillOfFourthComponentDependsOnChannel)
{
    const std::vector<float> v = {0.5f, -2.0f, 65504.0f};
    EXPECT_EQ((ConvertAs<uint16_t>({kShaderChannelVertex, kChannelFormatFloat, 3, kChannelFormatFloat16, 4}, v)),
              (std::vector<uint16_t>{0x3800, 0xC000, 0x7BFF, 0x3C00}));
    EXPECT_EQ((ConvertAs<uint16_t>({kShaderChannelNormal, kChannelFormatFloat, 3, kChannelFormatFloat16, 4}, v)),
              (std::vector<uint16_t>{0x3800, 0xC000, 0x7BFF, 0}));
    const std::vector<uint16_t> half = {0x3C00};
    EXPECT_EQ((ConvertAs<float>({kShaderChannelVertex, kChannelFormatFloat16, 1, kChannelFormatFloat, 4}, half)),
              (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ((ConvertAs<uint8_t>({kShaderChannelVertex, kChannelFormatFloat16, 1, kChannelFormatSNorm8, 4}, half)),
              (std::vector<uint8_t>{127, 0, 0, 127}));
}

TEST(ConvertVertexChannels, FloatToBytesClampsRoundsAndMapsNaNToZero)
{
    const std::vector<float> colour = {1.2f, 0.5f, -0.1f};
    EXPECT_EQ((ConvertAs<uint8_t>({kShaderChannelColor, kChannelFormatFloat, 3, kChannelFormatColor, 4}, colour)),
              (std::vector<uint8_t>{255, 128, 0, 0}));
    const std::vector<float> signedValues = {-1.5f, -0.5f, 0.5f, std::nanf("")};
    EXPECT_EQ((ConvertAs<int8_t>({1, kChannelFormatFloat, 4, kChannelFormatSNorm8, 4}, signedValues)),
              (std::vector<int8_t>{-127, -63, 64, 0}));
    const std::vector<float> nan = {std::nanf(""), 1.0f / 254.0f};
    EXPECT_EQ((ConvertAs<uint8_t>({4, kChannelFormatFloat, 2, kChannelFormatUNorm8, 2}, nan)),
              (std::vector<uint8_t>{0, 1}));
}

TEST(ConvertVertexChannels, HalfRoundingSubnormalsAndInfinity)
{
    struct Case
    {
        float in;
        uint16_t out;
    };
    const Case cases[] = {
        {65520.0f, 0x7C00},           {65519.0f, 0x7BFF},       {std::ldexp(1.0f, -25), 0x0001},
        {std::ldexp(1.0f, -26), 0},   {-std::ldexp(1.0f, -26), 0x8000}, {std::ldexp(1.0f, -14), 0x0400},
        {Bits(0x7F800000), 0x7C00},   {1.0f + std::ldexp(1.0f, -11), 0x3C01}, // tie rounds away from zero
        {-0.0f, 0x8000},
    };
    for (const Case& c : cases)
    {
        const std::vector<float> in = {c.in};
        EXPECT_EQ((ConvertAs<uint16_t>({4, kChannelFormatFloat, 1, kChannelFormatFloat16, 1}, in)[0]), c.out)
            << c.in;
    }
    const std::vector<float> nan = {std::nanf("")};
    const uint16_t h = ConvertAs<uint16_t>({4, kChannelFormatFloat, 1, kChannelFormatFloat16, 1}, nan)[0];
    EXPECT_EQ(h & 0x7C00, 0x7C00);
    EXPECT_NE(h & 0x3FF, 0);
}

TEST(ConvertVertexChannels, HalfWideningIsExact)
{
    const std::vector<uint16_t> halves = {0x0001, 0x8000, 0x7C00, 0x3555};
    const std::vector<float> out = ConvertAs<float>({4, kChannelFormatFloat16, 4, kChannelFormatFloat, 4}, halves);
    EXPECT_EQ(out[0], std::ldexp(1.0f, -24));
    EXPECT_TRUE(std::signbit(out[1]) && out[1] == 0.0f);
    EXPECT_TRUE(std::isinf(out[2]));
    EXPECT_EQ(out[3], 0.33325195f);
}

TEST(ConvertVertexChannels, ByteFormatsWidenToFloats)
{
    const std::vector<uint8_t> bytes = {0x80, 0x81, 0x7F, 0x00};
    const std::vector<float> snorm = ConvertAs<float>({1, kChannelFormatSNorm8, 4, kChannelFormatFloat, 4}, bytes);
    EXPECT_EQ(snorm[0], -1.0078740f);
    EXPECT_EQ(snorm[1], -1.0f);
    EXPECT_EQ(snorm[2], 1.0f);
    const std::vector<uint16_t> snormHalf =
        ConvertAs<uint16_t>({1, kChannelFormatSNorm8, 4, kChannelFormatFloat16, 4}, bytes);
    EXPECT_EQ(snormHalf[1], 0xBC00);
    EXPECT_EQ(snormHalf[2], 0x3C00);
    EXPECT_EQ(snormHalf[0], 0xBC08); // -128/127
    const std::vector<float> unorm = ConvertAs<float>({3, kChannelFormatColor, 4, kChannelFormatFloat, 4}, bytes);
    EXPECT_EQ(unorm[0], 128.0f / 255.0f);
    EXPECT_EQ(unorm[3], 0.0f);
    const std::vector<uint16_t> unormHalf =
        ConvertAs<uint16_t>({3, kChannelFormatUNorm8, 2, kChannelFormatFloat16, 3}, std::vector<uint8_t>{255, 0});
    EXPECT_EQ(unormHalf, (std::vector<uint16_t>{0x3C00, 0, 0}));
}

TEST(ConvertVertexChannels, IntegerCastsSignExtendAndKeepLowBits)
{
    EXPECT_EQ((ConvertAs<int8_t>({4, kChannelFormatUInt16, 1, kChannelFormatSInt8, 1}, std::vector<uint16_t>{0xFFFF})),
              (std::vector<int8_t>{-1}));
    EXPECT_EQ((ConvertAs<uint16_t>({4, kChannelFormatSInt8, 1, kChannelFormatUInt16, 1}, std::vector<int8_t>{-1})),
              (std::vector<uint16_t>{0xFFFF}));
    EXPECT_EQ((ConvertAs<int32_t>({4, kChannelFormatUInt8, 1, kChannelFormatSInt32, 2}, std::vector<uint8_t>{200})),
              (std::vector<int32_t>{200, 0}));
    EXPECT_EQ((ConvertAs<int32_t>({4, kChannelFormatSInt16, 1, kChannelFormatSInt32, 1}, std::vector<int16_t>{-300})),
              (std::vector<int32_t>{-300}));
    EXPECT_EQ((ConvertAs<uint32_t>({4, kChannelFormatSInt32, 1, kChannelFormatUInt32, 1}, std::vector<int32_t>{-2})),
              (std::vector<uint32_t>{0xFFFFFFFEu}));
    EXPECT_EQ((ConvertAs<uint16_t>({4, kChannelFormatUInt32, 1, kChannelFormatUInt16, 1},
                                   std::vector<uint32_t>{0x12345678})),
              (std::vector<uint16_t>{0x5678}));
}

TEST(ConvertVertexChannels, UnsupportedPairsReportAndLeaveDestination)
{
    struct Pair
    {
        uint8_t src, dst;
    };
    const Pair unsupported[] = {
        {kChannelFormatColor, kChannelFormatUNorm8}, {kChannelFormatUNorm8, kChannelFormatColor},
        {kChannelFormatUNorm16, kChannelFormatFloat}, {kChannelFormatFloat, kChannelFormatSNorm16},
        {kChannelFormatFloat, kChannelFormatUInt8},  {kChannelFormatSInt32, kChannelFormatFloat},
        {kChannelFormatSNorm8, kChannelFormatColor}, {kChannelFormatFloat16, kChannelFormatUInt16},
        {13, kChannelFormatFloat},
    };
    for (const Pair& p : unsupported)
    {
        LogTestCapture capture;
        const std::vector<uint8_t> src(8, 0x11);
        const std::vector<uint8_t> out = Convert({4, p.src, 2, p.dst, 3}, src.data(), src.size());
        for (uint8_t b : out)
            EXPECT_EQ(b, 0xCD);
        EXPECT_EQ(capture.Messages().size(), 1u);
    }
    LogTestCapture capture;
    Convert({4, kChannelFormatColor, 4, kChannelFormatUNorm8, 2}, "abcd", 4);
    EXPECT_TRUE(capture.HasEntry("Unsupported conversion of vertex data (format 2 to 3, dimensions 4 to 2)"));
}

TEST(ConvertVertexChannels, MaskSelectsChannelsAcrossStreams)
{
    const VertexStreamsLayout streams = {{0x1, 0x8, 0, 0}};
    OwnedVertexData src;
    src.Resize(2, 0x9, ~0u, streams, kDefaultVertexChannelsLayout);
    WriteVertexElement<float>(src, 0, 1, 1, 7.0f);
    WriteVertexElement<uint8_t>(src, 3, 1, 2, 99);
    OwnedVertexData dst;
    dst.Resize(2, 0x9, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    WriteVertexElement<uint8_t>(dst, 3, 1, 2, 5);
    CopyVertexChannels(2, 0x1, src, dst);
    EXPECT_EQ(ReadVertexElement<float>(dst, 0, 1, 1), 7.0f);
    EXPECT_EQ(ReadVertexElement<uint8_t>(dst, 3, 1, 2), 5); // outside the mask: untouched
    CopyVertexChannels(2, 0, src, dst);
    CopyVertexChannels(2, 0x80000009u, src, dst); // negative masks convert nothing
    EXPECT_EQ(ReadVertexElement<uint8_t>(dst, 3, 1, 2), 5);
    CopyVertexChannels(2, 0x8, src, dst);
    EXPECT_EQ(ReadVertexElement<uint8_t>(dst, 3, 1, 2), 99);
}

TEST(ConvertVertexChannels, UnalignedElementsAfterThreeByteColour)
{
    // Colour × 3 then a Float × 2 uv at offset 3: every uv component sits at an odd address.
    const uint32_t channels = (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    OwnedVertexData src;
    src.Resize(3, channels, ~0u, kDefaultVertexStreamsLayout,
               MakeChannelsLayout(kShaderChannelColor, kChannelFormatColor, 3));
    ASSERT_EQ(src.GetChannel(kShaderChannelTexCoord0).offset, 3);
    ASSERT_EQ(src.GetStream(0).stride, 11);
    WriteVertexElement<float>(src, kShaderChannelTexCoord0, 2, 1, -0.75f);
    WriteVertexElement<uint8_t>(src, kShaderChannelColor, 2, 2, 77);
    OwnedVertexData dst;
    dst.Resize(3, channels, ~0u, kDefaultVertexStreamsLayout,
               MakeChannelsLayout(kShaderChannelTexCoord0, kChannelFormatFloat16, 2));
    CopyVertexChannels(3, channels, src, dst);
    EXPECT_EQ(ReadVertexElement<uint16_t>(dst, kShaderChannelTexCoord0, 2, 1), 0xBA00);
    EXPECT_EQ(ReadVertexElement<uint8_t>(dst, kShaderChannelColor, 2, 2), 77);
    EXPECT_EQ(ReadVertexElement<uint8_t>(dst, kShaderChannelColor, 2, 3), 0);
}
} // namespace
