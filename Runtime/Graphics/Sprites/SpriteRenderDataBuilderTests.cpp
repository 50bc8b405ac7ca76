#include "Runtime/Graphics/Sprites/SpriteRenderDataBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/BatchRenderingTestSupport.h"

TEST(SpriteRenderDataBuilder, SpritesMergeIntoOneBatchAtTheirPlaces)
{
    BatchTestQuad quad;
    SpriteRenderDataBuilder builder(8);
    EXPECT_TRUE(builder.AddSprite(quad.Mesh(0, 0)));
    EXPECT_TRUE(builder.AddSprite(quad.Mesh(0, 5)));
    const CpuBatchBuffer& batch = builder.GetBatch();
    ASSERT_EQ(8u, batch.GetVertexCount());
    EXPECT_EQ(12u, batch.GetIndexCount());
    BatchTestVertex top;
    std::memcpy(&top, batch.GetVertexData() + 6 * batch.GetVertexStride(), sizeof(top));
    EXPECT_EQ(6.0f, top.y);
    EXPECT_EQ(1.0f, top.v);
    EXPECT_EQ(6, batch.GetIndexData()[8]);
}
