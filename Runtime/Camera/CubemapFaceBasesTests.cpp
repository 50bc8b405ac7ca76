#include "Runtime/Camera/CubemapFaceBases.h"

#include <gtest/gtest.h>

namespace
{
TEST(CubemapFaceBases, SixRotationsOrReflectionsOfTheAxes)
{
    for (int face = 0; face < kCubemapFaceCount; ++face)
    {
        const float* m = kCubemapFaceBases[face];
        // Rows are unit axes and mutually orthogonal.
        for (int a = 0; a < 3; ++a)
        {
            for (int b = 0; b < 3; ++b)
            {
                const float dot = m[a * 3] * m[b * 3] + m[a * 3 + 1] * m[b * 3 + 1] + m[a * 3 + 2] * m[b * 3 + 2];
                EXPECT_EQ(dot, a == b ? 1.0f : 0.0f) << face;
            }
        }
    }
    // The last row of the +Z face looks down -Z; the first of -X is +Z.
    EXPECT_EQ(kCubemapFaceBases[4][8], -1.0f);
    EXPECT_EQ(kCubemapFaceBases[1][2], 1.0f);
    EXPECT_EQ(kCubemapFaceBases[2][5], 1.0f);
}
} // namespace
