#include "Runtime/Graphics/Mesh/VertexChannelsLayout.h"

#include <gtest/gtest.h>

namespace
{
TEST(VertexChannelsLayout, PositionNormalTangentColourThenEightTextureCoordinates)
{
    EXPECT_EQ(kDefaultVertexChannelLayouts[0].dimension, 3);
    EXPECT_EQ(kDefaultVertexChannelLayouts[2].dimension, 4);
    EXPECT_EQ(kDefaultVertexChannelLayouts[3].format, 2);
    int texCoords = 0;
    for (int channel = 4; channel < kVertexChannelCount; ++channel)
        texCoords += kDefaultVertexChannelLayouts[channel].format == 0 && kDefaultVertexChannelLayouts[channel].dimension == 2;
    EXPECT_EQ(texCoords, 8);
}
} // namespace
