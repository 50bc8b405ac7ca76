#include "Modules/Tilemap/TilemapOrientation.h"

#include <gtest/gtest.h>

#include "Modules/Grid/GridCellLayout.h"

namespace
{
TEST(TilemapOrientation, MatricesMapLocalAxes)
{
    Matrix4x4f own = Matrix4x4f::Identity();
    own.m_Data[12] = 5; // a translation marks the tilemap's own matrix
    struct Case
    {
        int32_t orientation;
        Vector3f mapped; // of local (1, 2, 3)
    };
    const Case cases[] = {{0, Vector3f(1, 2, 3)}, {1, Vector3f(1, -3, 2)}, {2, Vector3f(2, 1, -3)},
                          {3, Vector3f(3, 1, 2)}, {4, Vector3f(2, 3, 1)},  {5, Vector3f(-3, 2, 1)},
                          {6, Vector3f(6, 2, 3)}, {-1, Vector3f(6, 2, 3)}};
    for (const Case& c : cases)
    {
        const Vector3f p = GetTilemapOrientationMatrix(c.orientation, own).MultiplyPoint3(Vector3f(1, 2, 3));
        EXPECT_EQ(p, c.mapped) << c.orientation;
    }
}

TEST(TilemapOrientation, RectangularCellCornersAndCentre)
{
    EXPECT_EQ(kRectangularCellCornerCount, 4);
    EXPECT_EQ(kRectangularCellCorners[1], Vector4f(0, 1, 0, 0));
    EXPECT_EQ(kRectangularCellCorners[3], Vector4f(1, 0, 0, 0));
    EXPECT_EQ(kRectangularCellCenter, Vector4f(0.5f, 0.5f, 0.5f, 0));
}
} // namespace
