#include "Modules/Tilemap/TilemapMeshBuilder.h"

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/BatchRenderingTestSupport.h"

TEST(TilemapMeshBuilder, ANewMeshBeginsWhenTheTileNoLongerFits)
{
    BatchTestQuad quad;
    TilemapMeshBuilder builder(8, 10); // two quads per mesh
    for (int cell = 0; cell < 5; ++cell)
        EXPECT_TRUE(builder.AddTile(quad.Mesh(float(cell), 0)));
    ASSERT_EQ(3u, builder.GetMeshCount());
    EXPECT_EQ(8u, builder.GetMesh(0).GetVertexCount());
    EXPECT_EQ(4u, builder.GetMesh(2).GetVertexCount());
    EXPECT_EQ(6u, builder.GetMesh(2).GetIndexCount()) << "each mesh's indices start at its own vertices";
    EXPECT_EQ(0, builder.GetMesh(2).GetIndexData()[0]);

    BatchSourceMesh broken = quad.Mesh();
    broken.indexCount = 0;
    EXPECT_FALSE(builder.AddTile(broken));
    EXPECT_EQ(3u, builder.GetMeshCount()) << "an unusable tile opens no mesh";
}
