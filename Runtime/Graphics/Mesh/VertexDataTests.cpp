#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
const uint32_t kPos = 1u << kShaderChannelVertex;
const uint32_t kNormal = 1u << kShaderChannelNormal;
const uint32_t kColor = 1u << kShaderChannelColor;
const uint32_t kUV = 1u << kShaderChannelTexCoord0;

TEST(VertexData, EmptyLayoutHasNoStreamsAndIsBatchable)
{
    VertexData data;
    EXPECT_EQ(data.GetVertexSize(), 0u);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_EQ(data.GetActiveStreamCount(), 0);
    EXPECT_TRUE(data.IsBatchable());
    EXPECT_EQ(data.GetDataPtr(), nullptr);
}

TEST(VertexData, MultiStreamOffsetsRoundToSixteen)
{
    const VertexStreamsLayout streams = {{kPos | kColor, kUV, 0, 0}};
    VertexData data;
    data.ComputeLayout(10, kPos | kUV, ~(kPos | kUV), streams, kDefaultVertexChannelsLayout);
    EXPECT_EQ(data.GetStream(0).stride, 12);
    EXPECT_EQ(data.GetStream(0).offset, 0u);
    EXPECT_EQ(data.GetStream(1).stride, 8);
    EXPECT_EQ(data.GetStream(1).offset, 128u);
    EXPECT_EQ(data.GetDataSize(), 208u);
    EXPECT_EQ(data.GetActiveStreamCount(), 2);
    EXPECT_EQ(data.GetStreamIndex(kShaderChannelTexCoord0), 1);
    EXPECT_EQ(data.GetStreamIndex(kShaderChannelNormal), -1);

    // Adding colour to stream 0 with clearChannels 0 keeps the others and re-packs.
    data.ComputeLayout(10, kColor, 0, streams, kDefaultVertexChannelsLayout);
    EXPECT_EQ(data.GetStream(0).stride, 16);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).offset, 12);
    EXPECT_EQ(data.GetStream(1).offset, 160u);
    EXPECT_EQ(data.GetDataSize(), 240u);
    EXPECT_EQ(data.GetVertexSize(), 24u);
    EXPECT_EQ(data.GetChannelMask(), kPos | kColor | kUV);
}

TEST(VertexData, OnlySecondStreamStartsAtZero)
{
    const VertexStreamsLayout streams = {{0, kUV, 0, 0}};
    VertexData data;
    data.ComputeLayout(5, kUV, ~kUV, streams, kDefaultVertexChannelsLayout);
    EXPECT_EQ(data.GetStream(1).offset, 0u);
    EXPECT_EQ(data.GetDataSize(), 40u);
}

TEST(VertexData, AddingChannelKeepsFormatsAndRepacks)
{
    VertexData data;
    data.ComputeLayout(4, kUV, ~kUV, kDefaultVertexStreamsLayout,
                       MakeChannelsLayout(kShaderChannelTexCoord0, kChannelFormatFloat16, 2));
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 0);
    data.ComputeLayout(4, kPos, 0, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).format, kChannelFormatFloat16);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 12);
    EXPECT_EQ(data.GetStream(0).stride, 16);
}

TEST(VertexData, ChannelWithoutStreamIsReportedAndDropped)
{
    LogTestCapture capture;
    const VertexStreamsLayout streams = {{kPos, 0, 0, 0}};
    VertexData data;
    data.ComputeLayout(3, kPos | kNormal, 0, streams, kDefaultVertexChannelsLayout);
    EXPECT_TRUE(capture.HasEntry("Channel missing from vertex stream layout"));
    EXPECT_EQ(data.GetChannelMask(), kPos);
    EXPECT_EQ(data.GetStream(0).stride, 12);
}

TEST(VertexData, StrideBeyondByteIsRefusedNotWrapped)
{
    LogTestCapture capture;
    VertexChannelsLayout wide = kDefaultVertexChannelsLayout;
    for (int i = 0; i < kShaderChannelCount; ++i)
        wide.channels[i] = {kChannelFormatFloat, 7}; // 28 bytes each, 336 in all
    VertexData data;
    data.ComputeLayout(2, kShaderChannelsAll, ~0u, kDefaultVertexStreamsLayout, wide);
    EXPECT_FALSE(capture.Messages().empty());
    EXPECT_LE(data.GetVertexSize(), 255u);
    EXPECT_EQ(data.GetStream(0).stride, data.GetVertexSize());
    EXPECT_EQ(data.GetChannelMask(), 0x1ffu); // nine channels of 28 bytes fit in 252
}

TEST(VertexData, StoredStreamIndexOutsideRangeIsDropped)
{
    LogTestCapture capture;
    VertexData data;
    data.ComputeLayout(2, kPos | kNormal, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    data.GetChannelsWritable()[kShaderChannelNormal].stream = 7;
    data.UpdateStreams();
    EXPECT_EQ(data.GetChannelMask(), kPos);
    EXPECT_EQ(data.GetDataSize(), 24u);
    EXPECT_FALSE(capture.Messages().empty());
}

TEST(VertexData, BatchableLayouts)
{
    const uint32_t channels = kPos | kNormal | kColor;
    VertexData single;
    single.ComputeLayout(4, channels, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    EXPECT_EQ(single.GetChannel(kShaderChannelColor).offset, 24);
    EXPECT_TRUE(single.IsBatchable());

    VertexData twoStreams;
    twoStreams.ComputeLayout(4, channels | kUV, ~0u, {{channels, kUV, 0, 0}}, kDefaultVertexChannelsLayout);
    EXPECT_FALSE(twoStreams.IsBatchable());

    VertexData halfPosition;
    halfPosition.ComputeLayout(4, kPos, ~0u, kDefaultVertexStreamsLayout,
                               MakeChannelsLayout(kShaderChannelVertex, kChannelFormatFloat16, 4));
    EXPECT_FALSE(halfPosition.IsBatchable());

    // Colour alone is 4 bytes; a 3-byte colour breaks the multiple-of-four rule.
    VertexData oddColor;
    oddColor.ComputeLayout(4, kPos | kColor, ~0u, kDefaultVertexStreamsLayout,
                           MakeChannelsLayout(kShaderChannelColor, kChannelFormatColor, 3));
    EXPECT_FALSE(oddColor.IsBatchable());
}

TEST(VertexData, ResizeSingleStreamKeepsBytesAndZeroesTail)
{
    OwnedVertexData data;
    data.Resize(3, kPos | kUV, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    for (uint32_t v = 0; v < 3; ++v)
        WriteVertexElement<float>(data, kShaderChannelVertex, v, 0, 1.0f + v);
    data.Resize(10, kPos | kUV, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    ASSERT_NE(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetDataSize(), 200u);
    for (uint32_t v = 0; v < 3; ++v)
        EXPECT_EQ(ReadVertexElement<float>(data, kShaderChannelVertex, v), 1.0f + v);
    for (uint32_t b = 60; b < 216; ++b)
        ASSERT_EQ(data.GetDataPtr()[b], 0) << b;

    // Shrinking keeps the first vertices and the 16 guard bytes zero.
    std::memset(data.GetDataPtr() + 40, 0xAB, 160);
    data.Resize(2, kPos | kUV, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    EXPECT_EQ(ReadVertexElement<float>(data, kShaderChannelVertex, 1), 2.0f);
    for (uint32_t b = 40; b < 56; ++b)
        ASSERT_EQ(data.GetDataPtr()[b], 0) << b;
}

TEST(VertexData, ResizeWithSecondStreamConvertsIntoNewBlock)
{
    const VertexStreamsLayout streams = {{kPos, kUV, 0, 0}};
    OwnedVertexData data;
    data.Resize(3, kPos | kUV, ~0u, streams, kDefaultVertexChannelsLayout);
    for (uint32_t v = 0; v < 3; ++v)
    {
        WriteVertexElement<float>(data, kShaderChannelVertex, v, 2, 5.0f + v);
        WriteVertexElement<float>(data, kShaderChannelTexCoord0, v, 1, 0.25f * v);
    }
    data.Resize(5, kPos | kUV, ~0u, streams, kDefaultVertexChannelsLayout);
    EXPECT_EQ(data.GetStream(1).offset, 64u);
    for (uint32_t v = 0; v < 3; ++v)
    {
        EXPECT_EQ(ReadVertexElement<float>(data, kShaderChannelVertex, v, 2), 5.0f + v);
        EXPECT_EQ(ReadVertexElement<float>(data, kShaderChannelTexCoord0, v, 1), 0.25f * v);
    }
    EXPECT_EQ(ReadVertexElement<float>(data, kShaderChannelTexCoord0, 4, 1), 0.0f);
}

TEST(VertexData, ResizeWithChangedFormatConvertsValuesAndNewChannelsAreZero)
{
    OwnedVertexData data;
    data.Resize(2, kUV, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    WriteVertexElement<float>(data, kShaderChannelTexCoord0, 1, 0, 0.5f);
    data.Resize(2, kUV | kNormal, ~0u, kDefaultVertexStreamsLayout,
                MakeChannelsLayout(kShaderChannelTexCoord0, kChannelFormatFloat16, 2));
    EXPECT_EQ(ReadVertexElement<uint16_t>(data, kShaderChannelTexCoord0, 1), 0x3800);
    EXPECT_EQ(ReadVertexElement<float>(data, kShaderChannelNormal, 1, 2), 0.0f);
}

TEST(VertexData, ResizeToZeroFreesBlock)
{
    OwnedVertexData data;
    data.Resize(4, kPos, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    data.Resize(0, kPos, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_EQ(data.GetVertexCount(), 0u);
    EXPECT_EQ(data.GetChannelMask(), kPos);
}

TEST(VertexData, CopiesIntoNewLayoutAndRestrictedToChannels)
{
    OwnedVertexData source;
    source.SetOwnerLabel(kMemDefault);
    source.Resize(3, kPos | kColor, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    for (uint32_t v = 0; v < 3; ++v)
    {
        WriteVertexElement<float>(source, kShaderChannelVertex, v, 0, 1.5f * v);
        WriteVertexElement<uint8_t>(source, kShaderChannelColor, v, 3, static_cast<uint8_t>(10 * v));
    }
    {
        VertexData same(source, kPos | kColor, kMemVertexData);
        EXPECT_EQ(same.GetOwnerLabel(), kMemVertexData);
        ASSERT_EQ(same.GetDataSize(), source.GetDataSize());
        EXPECT_EQ(std::memcmp(same.GetDataPtr(), source.GetDataPtr(), source.GetDataSize()), 0);
        same.Deallocate();
    }
    {
        VertexData onlyColor(source, kColor, kMemVertexData);
        EXPECT_EQ(onlyColor.GetChannelMask(), kColor);
        EXPECT_EQ(onlyColor.GetChannel(kShaderChannelColor).offset, 0);
        EXPECT_EQ(ReadVertexElement<uint8_t>(onlyColor, kShaderChannelColor, 2, 3), 20);
        onlyColor.Deallocate();
    }
    {
        VertexData skinned(source, kPos | kColor, kSkinnedVertexStreamsLayout, kDefaultVertexChannelsLayout,
                           kMemVertexData);
        EXPECT_EQ(skinned.GetActiveStreamCount(), 2);
        EXPECT_EQ(ReadVertexElement<float>(skinned, kShaderChannelVertex, 2), 3.0f);
        EXPECT_EQ(ReadVertexElement<uint8_t>(skinned, kShaderChannelColor, 1, 3), 10);
        FreeVertexDataBuffer(&skinned);
        EXPECT_EQ(skinned.GetDataPtr(), nullptr);
    }
}

TEST(VertexData, SwapExchangesEverything)
{
    OwnedVertexData a;
    OwnedVertexData b;
    a.SetOwnerLabel(kMemDefault);
    a.Resize(3, kPos, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    const uint8_t* block = a.GetDataPtr();
    a.Swap(b);
    EXPECT_EQ(a.GetDataPtr(), nullptr);
    EXPECT_EQ(a.GetVertexCount(), 0u);
    EXPECT_EQ(b.GetDataPtr(), block);
    EXPECT_EQ(b.GetOwnerLabel(), kMemDefault);
    EXPECT_EQ(b.GetChannelMask(), kPos);
}

TEST(VertexData, ExternalChannelViewAndLayoutQueries)
{
    float values[6] = {};
    VertexData view;
    view.AttachExternalChannel(values, 3, kShaderChannelTexCoord1, {kChannelFormatFloat, 2});
    EXPECT_EQ(view.GetStream(0).stride, 8);
    EXPECT_EQ(view.GetDataSize(), 24u);
    EXPECT_EQ(view.GetChannelMask(), 1u << kShaderChannelTexCoord1);
    EXPECT_EQ(view.GetChannelDataPtr(kShaderChannelTexCoord1, 1), reinterpret_cast<uint8_t*>(values) + 8);
    const VertexChannelsLayout layout = view.GetChannelsLayout();
    EXPECT_EQ(layout.channels[kShaderChannelTexCoord1].dimension, 2);
    EXPECT_EQ(view.GetStreamsLayout().channelMasks[0], 1u << kShaderChannelTexCoord1);
}

TEST(VertexData, ChannelInfoArrayOrderComparesFromLastChannel)
{
    ChannelInfo a[kShaderChannelCount] = {};
    ChannelInfo b[kShaderChannelCount] = {};
    EXPECT_TRUE(ChannelInfoArrayEqual(a, b));
    EXPECT_FALSE(ChannelInfoArrayLess(a, b));
    a[0].dimension = 3;  // a is larger on channel 0 ...
    b[11].stream = 1;    // ... but b is larger on channel 11, which decides
    EXPECT_TRUE(ChannelInfoArrayLess(a, b));
    EXPECT_FALSE(ChannelInfoArrayLess(b, a));
    EXPECT_TRUE(ChannelInfoArrayNotEqual(a, b));
    b[11].stream = 0;
    b[0].offset = 200; // offset byte ranks below the dimension byte
    EXPECT_TRUE(ChannelInfoArrayLess(b, a));
    ChannelInfo c[kShaderChannelCount];
    CopyChannelInfoArray(c, a);
    EXPECT_TRUE(ChannelInfoArrayEqual(c, a));
}

TEST(VertexData, FormatAndChannelNames)
{
    EXPECT_STREQ(GetVertexChannelFormatName(kChannelFormatFloat16), "Float16");
    EXPECT_STREQ(GetVertexChannelFormatName(kChannelFormatSInt32), "SInt32");
    EXPECT_EQ(GetVertexChannelFormatSize(kChannelFormatSNorm16), 2);
    EXPECT_EQ(GetVertexChannelFormatSize(13), 0);
    EXPECT_STREQ(GetVertexChannelMessageName(kShaderChannelTexCoord7), "uv8");
    EXPECT_STREQ(GetShaderChannelName(kShaderChannelTexCoord7), "texcoord7");
}
} // namespace
