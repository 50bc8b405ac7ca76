#include "Runtime/Geometry/Polygon2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Logging/LogTestCapture.h"

namespace
{
Polygon2D::Path MakePath(std::initializer_list<Vector2f> points)
{
    Polygon2D::Path path;
    for (const Vector2f& p : points)
        path.push_back(p);
    return path;
}
} // namespace

TEST(Polygon2D, SetPathBoundsAndSelfCopy)
{
    LogTestCapture capture;
    Polygon2D polygon;
    const Polygon2D::Path triangle = MakePath({{0, 0}, {1, 0}, {0, 1}});
    polygon.SetPath(1, triangle);
    EXPECT_EQ(0u, polygon.GetPathCount());
    polygon.SetPath(0, triangle);
    ASSERT_EQ(1u, polygon.GetPathCount());
    EXPECT_EQ(3u, polygon.GetPath(0).size());
    EXPECT_EQ(3u, polygon.GetPath(0).capacity());
    EXPECT_EQ(polygon.GetMemoryLabel(), polygon.GetPath(0).get_memory_label());
    polygon.SetPath(-1, triangle);
    polygon.SetPath(1, triangle);

    const auto entries = capture.Entries();
    ASSERT_EQ(3u, entries.size());
    for (const auto& entry : entries)
    {
        EXPECT_EQ(kPolygon2DSetPathOutOfBounds, entry.message);
        EXPECT_EQ(kLogModeError, entry.mode & kLogModeError);
    }
    EXPECT_EQ(1u, polygon.GetPathCount());

    // The polygon's own path as the source: left empty.
    polygon.SetPath(0, polygon.GetPath(0));
    EXPECT_EQ(0u, polygon.GetPath(0).size());
}

TEST(Polygon2D, PathCountsAndBorrowedStorage)
{
    Polygon2D polygon;
    polygon.SetPathCount(3);
    polygon.SetPath(2, MakePath({{1, 1}}));
    polygon.SetPathCount(1);
    EXPECT_EQ(1u, polygon.GetPathCount());
    polygon.SetPathCount(3);
    EXPECT_EQ(0u, polygon.GetPath(2).size());

    // A borrowed path is never freed by the polygon; the first growth copies its points.
    Vector2f outside[2] = {{5, 5}, {6, 6}};
    polygon.GetPath(0).assign_external(outside, 2);
    polygon.GetPath(0).push_back(Vector2f(7, 7));
    EXPECT_TRUE(polygon.GetPath(0).owns_data());
    EXPECT_EQ(Vector2f(5, 5), polygon.GetPath(0)[0]);
    polygon.GetPath(1).assign_external(outside, 2);
    polygon.SetPathCount(1); // drops the borrowed path without freeing it
    EXPECT_EQ(Vector2f(6, 6), outside[1]);

    const Vector2f points[] = {{1, 2}, {3, 4}};
    polygon.SetPoints(points, 2);
    ASSERT_EQ(1u, polygon.GetPathCount());
    EXPECT_EQ(Vector2f(3, 4), polygon.GetPath(0)[1]);

    Polygon2D copy;
    copy.SetPathCount(5);
    copy.CopyFrom(polygon);
    ASSERT_EQ(1u, copy.GetPathCount());
    EXPECT_EQ(Vector2f(1, 2), copy.GetPath(0)[0]);
    copy.CopyFrom(copy);
    EXPECT_EQ(1u, copy.GetPathCount());
    copy.CopyFrom(Polygon2D());
    EXPECT_EQ(0u, copy.GetPathCount());
}

TEST(Polygon2D, ShapesAndNonFinitePoints)
{
    Polygon2D polygon;
    polygon.SetRegularPolygon(4, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(4u, polygon.GetPath(0).size());
    const Vector2f expected[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, polygon.GetPath(0)[i].x, 1e-6f);
        EXPECT_NEAR(expected[i].y, polygon.GetPath(0)[i].y, 1e-6f);
    }
    polygon.SetRegularPolygon(0, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(1u, polygon.GetPathCount());
    EXPECT_EQ(0u, polygon.GetPath(0).size());

    Polygon2D box;
    box.SetDefaultBox();
    ASSERT_EQ(4u, box.GetPath(0).size());
    EXPECT_EQ(Vector2f(-1, -1), box.GetPath(0)[0]);
    EXPECT_EQ(Vector2f(-1, 1), box.GetPath(0)[3]);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector2f points[] = {{nan, 5}, {2, std::numeric_limits<float>::infinity()}, {3, 4}};
    polygon.SetPoints(points, 3);
    polygon.ReplaceNonFinitePoints();
    EXPECT_EQ(Vector2f(0, 0), polygon.GetPath(0)[0]);
    EXPECT_EQ(Vector2f(0, 0), polygon.GetPath(0)[1]);
    EXPECT_EQ(Vector2f(3, 4), polygon.GetPath(0)[2]);

    Polygon2D::Paths shape;
    shape.push_back(MakePath({{0, 0}, {1, 0}}));
    shape.push_back(MakePath({{2, 2}}));
    polygon.GenerateFromShapePaths(shape, Vector2f(1, 1));
    ASSERT_EQ(2u, polygon.GetPathCount());
    EXPECT_EQ(Vector2f(2, 1), polygon.GetPath(0)[1]);
    EXPECT_EQ(Vector2f(3, 3), polygon.GetPath(1)[0]);
}

TEST(Polygon2D, ClosestPointAndEdge)
{
    Polygon2D polygon;
    int32_t path = -1, point = -1, start = -1, end = -1;
    float distance = -1.0f;
    EXPECT_FALSE(polygon.FindClosestPoint(Vector2f(0, 0), path, point, distance));

    polygon.SetPathCount(2);
    polygon.SetPath(0, MakePath({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    polygon.SetPath(1, MakePath({{10, 10}, {10, 10}}));
    ASSERT_TRUE(polygon.FindClosestPoint(Vector2f(10, 10), path, point, distance));
    EXPECT_EQ(1, path);
    EXPECT_EQ(0, point); // the first of equal points
    EXPECT_EQ(0.0f, distance);

    ASSERT_TRUE(polygon.FindClosestEdge(Vector2f(-1, 2), path, start, end, distance, true));
    EXPECT_EQ(0, path);
    EXPECT_EQ(3, start);
    EXPECT_EQ(0, end);
    EXPECT_EQ(1.0f, distance);
    ASSERT_TRUE(polygon.FindClosestEdge(Vector2f(-1, 2), path, start, end, distance, false));
    EXPECT_EQ(0, start); // without the closing edge the left side is not an edge
    EXPECT_FLOAT_EQ(std::sqrt(5.0f), distance);

    Polygon2D single;
    single.SetPath(0, MakePath({{1, 1}}));
    EXPECT_FALSE(single.FindClosestEdge(Vector2f(0, 0), path, start, end, distance, false));
}
