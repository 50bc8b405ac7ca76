#include "Modules/Terrain/TreeSortDirections.h"

#include <gtest/gtest.h>

#include "Modules/AI/NavMeshObstacleDefaults.h"
#include "Modules/Audio/AudioDebugLevel.h"
#include "Modules/SpriteShape/SpriteShapeVectors.h"

namespace
{
TEST(ModuleStartValues, TreeSortDirectionsFormAGridAroundTheUnsortedClass)
{
    EXPECT_EQ(kTreeSortDirections[kTreeSortUnsorted], Vector3f(0, 0, 0));
    for (int d = 0; d < kTreeSortDirectionCount; ++d)
    {
        EXPECT_EQ(kTreeSortDirections[d].x, float(d % 3 - 1)) << d;
        EXPECT_EQ(kTreeSortDirections[d].z, float(1 - d / 3)) << d;
        EXPECT_EQ(kTreeSortDirections[d].y, 0.0f);
    }
}

TEST(ModuleStartValues, NavMeshAudioAndSpriteShape)
{
    EXPECT_EQ(GetNavMeshObstacleDefaultExtents(0), Vector3f(0.5f, 1.0f, 0.5f));
    EXPECT_EQ(GetNavMeshObstacleDefaultExtents(1), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(kNavMeshBuilderMemoryLabel, 77);

    EXPECT_EQ(kFMODDebugLevelWord, 0x09000000u);
    EXPECT_TRUE(ShouldSetFMODDebugLevel(true, 0));
    EXPECT_FALSE(ShouldSetFMODDebugLevel(true, 0x09000000u));
    EXPECT_FALSE(ShouldSetFMODDebugLevel(false, 0));

    EXPECT_EQ(kSpriteShapeFlipX, Vector4f(-1, 1, 0, 0));
    EXPECT_EQ(kSpriteShapeFlipXZ, Vector4f(-1, 1, -1, 1));
}
} // namespace
