#include "Runtime/Graphics/Mesh/VertexData.h"

#include <gtest/gtest.h>

namespace
{
TEST(VertexChannelsLayout, PositionNormalTangentColourThenEightTextureCoordinates)
{
    const VertexChannelFormatAndDimension* channels = kDefaultVertexChannelsLayout.channels;
    EXPECT_EQ(channels[0].format, kChannelFormatFloat);
    EXPECT_EQ(channels[0].dimension, 3);
    EXPECT_EQ(channels[1].dimension, 3);
    EXPECT_EQ(channels[2].dimension, 4);
    EXPECT_EQ(channels[3].format, 2); // colour: four bytes
    EXPECT_EQ(channels[3].dimension, 4);
    int texCoords = 0;
    for (int channel = 4; channel < kShaderChannelCount; ++channel)
        texCoords += channels[channel].format == kChannelFormatFloat && channels[channel].dimension == 2;
    EXPECT_EQ(texCoords, 8);
}
} // namespace
