#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"
#include "Runtime/Graphics/Mesh/VertexLayoutUtility.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/CoreString.h"

namespace
{
const uint32_t kPos = 0x1, kNormal = 0x2, kColor = 0x8, kUV = 0x10;

TEST(VertexLayoutBuilders, PackedDefaultLayout)
{
    ChannelInfo channels[kShaderChannelCount] = {};
    EXPECT_EQ(BuildChannelsFromDefaultLayout(channels, kPos | kColor | kUV, 0), 24);
    EXPECT_EQ(channels[0].offset, 0);
    EXPECT_EQ(channels[0].GetDimension(), 3);
    EXPECT_EQ(channels[3].offset, 12);
    EXPECT_EQ(channels[3].format, kChannelFormatColor);
    EXPECT_EQ(channels[4].offset, 16);
    EXPECT_EQ(channels[4].GetDimension(), 2);
    EXPECT_FALSE(channels[1].IsValid());
    EXPECT_EQ(BuildChannelsFromDefaultLayout(channels, 0, 0), 0);
}

TEST(VertexLayoutBuilders, ReservedChannelsAliasThePreviousUsedOne)
{
    ChannelInfo channels[kShaderChannelCount] = {};
    EXPECT_EQ(BuildChannelsFromDefaultLayout(channels, kPos | kUV, kColor), 20);
    EXPECT_EQ(channels[3].offset, 0);
    EXPECT_EQ(channels[3].format, kChannelFormatFloat);
    EXPECT_EQ(channels[3].GetDimension(), 3);
    EXPECT_EQ(channels[4].offset, 12);

    ChannelInfo nothingBefore[kShaderChannelCount] = {};
    EXPECT_EQ(BuildChannelsFromDefaultLayout(nothingBefore, kUV, kPos), 8);
    EXPECT_FALSE(nothingBefore[0].IsValid());
    EXPECT_EQ(nothingBefore[4].offset, 0);
}

TEST(VertexLayoutBuilders, LayoutWithDefaultsAndHighDimensionBitsKept)
{
    VertexChannelsLayout layout = kDefaultVertexChannelsLayout;
    layout.channels[kShaderChannelTexCoord0] = {kChannelFormatFloat16, 4};
    layout.channels[kShaderChannelColor] = {kChannelFormatFloat, 4};
    ChannelInfo channels[kShaderChannelCount] = {};
    channels[4].dimension = 0x50;
    EXPECT_EQ(BuildChannelsFromLayoutWithDefaults(channels, layout, kUV, kPos | kColor, 0), 12 + 4 + 8);
    EXPECT_EQ(channels[3].format, kChannelFormatColor); // from the default layout
    EXPECT_EQ(channels[4].format, kChannelFormatFloat16);
    EXPECT_EQ(channels[4].dimension, 0x54);
}

TEST(VertexLayoutBuilders, ChannelOffsets)
{
    int32_t offsets[kShaderChannelCount];
    std::fill(offsets, offsets + kShaderChannelCount, -7);
    EXPECT_EQ(ComputeChannelOffsets(kPos | kNormal, kDefaultVertexChannelsLayout, offsets), 24);
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], 12);
    EXPECT_EQ(offsets[2], -7);
    EXPECT_EQ(ComputeChannelOffsets(kUV | kColor, kDefaultVertexChannelsLayout, nullptr), 12);
    EXPECT_EQ(ComputeChannelOffsets(0x80000000u, kDefaultVertexChannelsLayout, offsets), 0);
}

TEST(VertexLayoutBuilders, ShaderChannelNames)
{
    struct Case
    {
        const char* name;
        int channel;
    };
    const Case cases[] = {{"TexCoord3", 7}, {"TEXCOORD3", 7}, {"vertex", 0}, {"Color", 3}, {"texcoord", 4},
                          {"texcoord8", -1}, {"tex", -1},     {"", -1},      {"normals", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetShaderChannelFromName(CoreString(c.name)), c.channel) << c.name;
}

TEST(VertexRemapping, RemapDuplicatesAndReportsOutOfRange)
{
    OwnedVertexData data;
    data.Resize(3, kPos | kUV, ~0u, {{kPos, kUV, 0, 0}}, kDefaultVertexChannelsLayout);
    for (uint32_t v = 0; v < 3; ++v)
    {
        WriteVertexElement<float>(data, 0, v, 0, 10.0f + v);
        WriteVertexElement<float>(data, 4, v, 1, 20.0f + v);
    }
    const uint32_t indices[] = {2, 0, 2, 5};
    LogTestCapture capture;
    RemapVertexDataChannels(indices, 4, data);
    ASSERT_EQ(data.GetVertexCount(), 4u);
    EXPECT_EQ(data.GetActiveStreamCount(), 2);
    const float expected[] = {12, 10, 12, 0};
    for (uint32_t v = 0; v < 4; ++v)
    {
        EXPECT_EQ(ReadVertexElement<float>(data, 0, v), expected[v]);
        EXPECT_EQ(ReadVertexElement<float>(data, 4, v, 1), expected[v] == 0 ? 0 : expected[v] + 10);
    }
    // Once per offending index and channel.
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>(2, "Index out of range in RemapVertexDataChannels()")));
}

TEST(VertexRemapping, ReorderAndResetToDefaults)
{
    OwnedVertexData data;
    data.Resize(3, kPos | kColor, ~0u, kDefaultVertexStreamsLayout, kDefaultVertexChannelsLayout);
    for (uint32_t v = 0; v < 3; ++v)
    {
        WriteVertexElement<float>(data, 0, v, 2, 1.0f + v);
        WriteVertexElement<uint8_t>(data, 3, v, 0, static_cast<uint8_t>(v));
    }
    const int32_t newIndex[] = {2, 0, 1};
    data.ReorderVertices(newIndex);
    EXPECT_EQ(ReadVertexElement<float>(data, 0, 2, 2), 1.0f);
    EXPECT_EQ(ReadVertexElement<float>(data, 0, 0, 2), 2.0f);
    EXPECT_EQ(ReadVertexElement<uint8_t>(data, 3, 1, 0), 2);

    data.SetChannelsToDefault(1, 2, kPos | kColor);
    EXPECT_EQ(ReadVertexElement<float>(data, 0, 0, 2), 2.0f);
    for (uint32_t v = 1; v < 3; ++v)
    {
        EXPECT_EQ(ReadVertexElement<float>(data, 0, v, 2), 0.0f);
        EXPECT_EQ(ReadVertexElement<uint32_t>(data, 3, v), 0xFFFFFFFFu);
    }
    EXPECT_EQ(ReadVertexElement<uint8_t>(data, 3, 0, 0), 1);
}
} // namespace
