#include "Runtime/Geometry/SpriteOutlineGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Geometry/TriangleMeasures.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// An RGBA block whose alpha comes from a picture: '#' opaque (255), '.' transparent (0), digits 0-9 as alpha·25.
struct Bitmap
{
    int32_t m_Width = 0, m_Height = 0;
    std::vector<uint8_t> m_Pixels;

    explicit Bitmap(std::initializer_list<const char*> rows)
    {
        for (const char* row : rows)
        {
            m_Width = static_cast<int32_t>(std::strlen(row));
            for (const char* c = row; *c != 0; ++c)
            {
                const uint8_t alpha = *c == '#' ? 255 : (*c >= '0' && *c <= '9' ? (*c - '0') * 25 : 0);
                m_Pixels.insert(m_Pixels.end(), {10, 20, 30, alpha});
            }
            ++m_Height;
        }
    }
    Bitmap(int32_t width, int32_t height, uint8_t alpha) : m_Width(width), m_Height(height)
    {
        for (int32_t i = 0; i < width * height; ++i)
            m_Pixels.insert(m_Pixels.end(), {0, 0, 0, alpha});
    }
    void SetAlpha(int32_t x, int32_t y, uint8_t alpha) { m_Pixels[(y * m_Width + x) * 4 + 3] = alpha; }
};

// A ring: opaque size x size with a transparent hole x hole square in the middle.
Bitmap Ring(int32_t size, int32_t hole)
{
    Bitmap b(size, size, 255);
    const int32_t start = (size - hole) / 2;
    for (int32_t y = start; y < start + hole; ++y)
        for (int32_t x = start; x < start + hole; ++x)
            b.SetAlpha(x, y, 0);
    return b;
}

struct Generated
{
    SpriteOutlineGenerator m_Generator;
    Generated(const Bitmap& b, float detail, uint8_t threshold, bool holes, int32_t dilation, float extrude = 1.0f)
    {
        m_Generator.Generate(b.m_Pixels.data(), b.m_Width, b.m_Height, detail, threshold, holes, dilation, extrude, 1);
    }
    const dynamic_array<OutlineContour>& Contours() const { return m_Generator.GetContours(); }
};

float ShoelaceSum(const dynamic_array<OutlineVertex>& points)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < points.size(); ++i)
    {
        const OutlineVertex& a = points[i];
        const OutlineVertex& b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return 0.5f * sum;
}

OutlineContour MakeContour(std::initializer_list<Vector2f> points, int32_t kind, int32_t size)
{
    OutlineContour contour;
    for (const Vector2f& p : points)
        contour.m_Points.push_back(OutlineVertex(p.x, p.y));
    contour.m_Kind = kind;
    contour.SetSize(size, size);
    contour.m_SavedPoints = contour.m_Points;
    return contour;
}
} // namespace

TEST(SpriteOutline, TransparentOrBelowThresholdGivesNothing)
{
    EXPECT_TRUE(Generated(Bitmap(8, 8, 0), 0.5f, 0, true, 0).Contours().empty());
    EXPECT_TRUE(Generated(Bitmap(8, 8, 255), 0.5f, 255, true, 0).Contours().empty());
    // Alpha equal to the threshold is transparent.
    EXPECT_TRUE(Generated(Bitmap(8, 8, 100), -1.0f, 100, true, 0).Contours().empty());
    EXPECT_EQ(1u, Generated(Bitmap(8, 8, 101), -1.0f, 100, true, 0).Contours().size());
}

TEST(SpriteOutline, OpaqueBlockGivesClippedRectangle)
{
    const Generated g(Bitmap(8, 6, 255), 0.5f, 0, true, 0);
    ASSERT_EQ(1u, g.Contours().size());
    const OutlineContour& c = g.Contours()[0];
    EXPECT_EQ(kOutlineOuter, c.m_Kind);
    EXPECT_EQ(48.0f, c.m_Area);
    ASSERT_EQ(4u, c.m_SavedPoints.size());
    // Reduced to the corners (8, 0), (8, 6), (0, 6), (0, 0), each pushed 1/sqrt(2) outwards on both axes.
    const float e = std::sqrt(0.5f);
    EXPECT_NEAR(8 + e, c.m_SavedPoints[0].x, 1e-6f);
    EXPECT_NEAR(-e, c.m_SavedPoints[0].y, 1e-6f);
    ASSERT_EQ(4u, c.m_Points.size());
    const Vector2f expected[4] = {{0, 6}, {0, 0}, {8, 0}, {8, 6}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], c.m_Points[i].GetPosition()) << i;
    Rectf bounds;
    ASSERT_TRUE(g.m_Generator.GetBounds(bounds));
    EXPECT_EQ(Rectf(0, 0, 8, 6), bounds);
}

TEST(SpriteOutline, SinglePixelNeedsDilation)
{
    Bitmap pixel(5, 5, 0);
    pixel.SetAlpha(2, 2, 255);
    EXPECT_TRUE(Generated(pixel, 0.0f, 0, true, 0).Contours().empty());
    const Generated dilated(pixel, 0.0f, 0, true, 1);
    ASSERT_EQ(1u, dilated.Contours().size());
    EXPECT_EQ(kOutlineOuter, dilated.Contours()[0].m_Kind);
    // The plus of 5 pixels: its corner loop cuts the four inner corners diagonally, enclosing 9 - 4 * 0.5.
    EXPECT_EQ(7.0f, dilated.Contours()[0].m_Area);
}

TEST(SpriteOutline, HolesAndTheirFilters)
{
    const Generated ring(Ring(12, 6), 0.5f, 0, true, 0);
    ASSERT_EQ(2u, ring.Contours().size());
    EXPECT_EQ(kOutlineOuter, ring.Contours()[0].m_Kind);
    EXPECT_EQ(kOutlineHole, ring.Contours()[1].m_Kind);
    EXPECT_EQ(16.0f, ring.Contours()[1].m_Area); // a 6 x 6 hole traced around 5 x 5 free corners
    EXPECT_EQ(1u, Generated(Ring(12, 6), 0.5f, 0, false, 0).Contours().size());
    // 3 x 3 holes and smaller enclose less than 4 and vanish.
    EXPECT_EQ(1u, Generated(Ring(12, 3), 0.5f, 0, true, 0).Contours().size());
    EXPECT_EQ(2u, Generated(Ring(12, 4), 0.5f, 0, true, 0).Contours().size());
    // Automatic detail drops holes under a quarter of the block.
    EXPECT_EQ(1u, Generated(Ring(12, 6), -1.0f, 0, true, 0).Contours().size());
    EXPECT_EQ(2u, Generated(Ring(12, 9), -1.0f, 0, true, 0).Contours().size());
}

TEST(SpriteOutline, TracingOrientationAndStart)
{
    const Bitmap ring = Ring(12, 6);
    SpriteOutlineGenerator generator;
    generator.GetReferenceMask().Build(ring.m_Pixels.data(), 12, 12, 0, 0);
    generator.GetWorkingMask().Build(ring.m_Pixels.data(), 12, 12, 0, 0);
    dynamic_array<OutlineVertex> points;
    int32_t kind = 0;
    float area = 0.0f;
    ASSERT_TRUE(generator.TraceNextContour(points, kind, area));
    EXPECT_EQ(kOutlineOuter, kind);
    EXPECT_EQ(Vector2f(0, 0), points[0].GetPosition()); // leftmost corner of the first row
    EXPECT_EQ(48u, points.size());                     // all 2·(w + h) boundary corners
    EXPECT_GT(ShoelaceSum(points), 0.0f);
    ASSERT_TRUE(generator.TraceNextContour(points, kind, area));
    EXPECT_EQ(kOutlineHole, kind);
    EXPECT_LT(ShoelaceSum(points), 0.0f);
    EXPECT_FALSE(generator.TraceNextContour(points, kind, area));
    EXPECT_FALSE(generator.XorContourInterior(dynamic_array<OutlineVertex>()));

    // One search step on its own.
    SpriteOutlineGenerator fresh;
    fresh.GetWorkingMask().Build(ring.m_Pixels.data(), 12, 12, 0, 0);
    Vector2f next;
    ASSERT_TRUE(FindNextContourPoint(fresh, Vector2f(-1, 0), Vector2f(0, 0), next));
    EXPECT_EQ(Vector2f(1, 0), next);
    EXPECT_FALSE(FindNextContourPoint(fresh, Vector2f(0, 0), Vector2f(0, 0), next));
    EXPECT_EQ(Vector2f(-1, -1), next);
}

TEST(SpriteOutline, SnappedResultsForSmallBitmaps)
{
    const Generated l(Bitmap({"##......",
                              "##......",
                              "########",
                              "########"}),
                      0.0f, 0, true, 0);
    ASSERT_EQ(1u, l.Contours().size());
    for (const OutlineVertex& v : l.Contours()[0].m_Points)
    {
        EXPECT_EQ(std::floor(v.x), v.x);
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.x, 8.0f);
        EXPECT_LE(v.y, 4.0f);
    }
    EXPECT_GT(ShoelaceSum(l.Contours()[0].m_Points), 0.0f);
}

TEST(OutlineContour, SimplifyDetailLevels)
{
    // A 12-point star-ish outline well inside a large clip rectangle.
    std::initializer_list<Vector2f> points = {{50, 40}, {55, 45}, {60, 42}, {62, 50}, {70, 55}, {62, 60},
                                              {60, 68}, {55, 62}, {50, 70}, {45, 60}, {38, 55}, {45, 48}};
    OutlineContour contour = MakeContour(points, kOutlineHole, 200);
    // Holes run the other way round: reverse the saved points to keep the removals outward.
    std::reverse(contour.m_SavedPoints.begin(), contour.m_SavedPoints.end());
    contour.Simplify(0.0f, 1);
    EXPECT_EQ(11u, contour.m_Points.size());
    // Detail 1 targets 5; the last pass removes one more.
    contour.Simplify(1.0f, 1);
    EXPECT_EQ(4u, contour.m_Points.size());
    contour.Simplify(std::nanf(""), 1);
    EXPECT_EQ(11u, contour.m_Points.size());

    // Mode 2 keeps a subset of the saved points in their order.
    contour.Simplify(1.0f, 2);
    ASSERT_EQ(4u, contour.m_Points.size());
    uint32_t last = 0;
    for (const OutlineVertex& v : contour.m_Points)
    {
        uint32_t index = 0;
        while (index < contour.m_SavedPoints.size() && !(contour.m_SavedPoints[index].GetPosition() == v.GetPosition()))
            ++index;
        ASSERT_LT(index, contour.m_SavedPoints.size());
        EXPECT_GE(index, last);
        last = index;
    }

    // Four points are never simplified; a hole is left as it is.
    OutlineContour small = MakeContour({{-1, -1}, {5, -1}, {5, 5}, {-1, 5}}, kOutlineHole, 4);
    small.Simplify(1.0f, 1);
    EXPECT_EQ(Vector2f(-1, -1), small.m_Points[0].GetPosition());
}

TEST(OutlineContour, ConvexityCostsAndRemovalRefusal)
{
    // Straight run: s = 0, convexity by the tie rule.
    OutlineContour line = MakeContour({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, kOutlineOuter, 10);
    ASSERT_TRUE(line.ComputeConvexity(1));
    EXPECT_EQ(-1, line.m_Points[1].convexity); // P.y = N.y and N.x - P.x > 0
    OutlineContour back = MakeContour({{2, 0}, {1, 0}, {0, 0}, {0, 2}, {2, 2}}, kOutlineOuter, 10);
    ASSERT_TRUE(back.ComputeConvexity(1));
    EXPECT_EQ(1, back.m_Points[1].convexity);
    back.ComputeCutCost(1);
    EXPECT_EQ(0.0f, back.m_Points[1].cost);
    EXPECT_FALSE(MakeContour({{0, 0}, {1, 0}}, kOutlineOuter, 10).ComputeConvexity(0));

    EXPECT_EQ(0, line.FindCheapestVertex()); // all costs 0: the first wins
    for (OutlineVertex& v : line.m_Points)
        v.cost = -1.0f;
    EXPECT_EQ(-1, line.FindCheapestVertex());
    EXPECT_EQ(3, line.FindFarthestPoint(0)); // (2, 2) ties with nothing; later index wins on ties

    // A cut whose new edge crosses the outline is refused.
    OutlineContour zig = MakeContour({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, 2}, {4, 10}, {0, 10}}, kOutlineOuter, 20);
    EXPECT_TRUE(zig.SegmentIntersects(Vector2f(5, -5), Vector2f(5, 5)));
    EXPECT_FALSE(zig.SegmentIntersects(Vector2f(1, 1), Vector2f(2, 2)));
    EXPECT_FALSE(zig.SegmentIntersects(Vector2f(0, 0), Vector2f(10, 0))); // shares end points

    // A square with a notch from the top: cutting across (0, 0) would cross the notch, so the removal falls to
    // the next cheapest vertex.
    OutlineContour notch = MakeContour({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}},
                                       kOutlineOuter, 20);
    for (OutlineVertex& v : notch.m_Points)
    {
        v.cost = -1.0f;
        v.convexity = 1;
    }
    notch.m_Points[0].cost = 0.0f;
    notch.m_Points[2].cost = 1.0f;
    ASSERT_TRUE(notch.RemoveCheapestVertex());
    ASSERT_EQ(7u, notch.m_Points.size());
    EXPECT_EQ(Vector2f(0, 0), notch.m_Points[0].GetPosition());
    EXPECT_EQ(Vector2f(6, 10), notch.m_Points[2].GetPosition());
    EXPECT_EQ(1.0f, notch.m_Points[1].error);
    ASSERT_EQ(2u, notch.m_Dirty.size());
    EXPECT_EQ(2, notch.m_Dirty[0]);
    EXPECT_EQ(2, notch.m_Dirty[1]);
    EXPECT_FALSE(notch.RemoveCheapestVertex()); // nothing removable is left
}

TEST(OutlineContour, ClipToSides)
{
    OutlineContour c = MakeContour({{-2, 1}, {4, 1}, {4, 3}, {-2, 3}}, kOutlineOuter, 10);
    // Bounds clamp to the clip rectangle: minX 0.
    EXPECT_EQ(0.0f, c.m_MinX);
    EXPECT_TRUE(IsInsideClipSide(c, Vector2f(0, 0), kClipMinX));
    EXPECT_FALSE(IsInsideClipSide(c, Vector2f(0, 0), 3));
    EXPECT_EQ(Vector2f(0, 0), IntersectClipSide(c, Vector2f(-1, 0), Vector2f(1, 0), 16));
    EXPECT_EQ(Vector2f(0, 2), IntersectClipSide(c, Vector2f(-2, 1), Vector2f(2, 3), kClipMinX));
    // A vertical edge across a y side keeps its x.
    EXPECT_EQ(Vector2f(3, 1), IntersectClipSide(c, Vector2f(3, 0), Vector2f(3, 2), kClipMinY));
    c.ClipToSide(kClipMinX);
    ASSERT_EQ(4u, c.m_Points.size());
    EXPECT_EQ(Vector2f(0, 1), c.m_Points[0].GetPosition());

    // A point lying exactly on the side where the outline leaves is emitted twice.
    OutlineContour on = MakeContour({{0, 0}, {5, 0}, {5, 5}, {0, 5}, {-1, 3}}, kOutlineOuter, 10);
    on.m_MinX = 0.0f;
    on.ClipToSide(kClipMinX);
    EXPECT_EQ(6u, on.m_Points.size());
}

TEST(OutlineContour, CollinearPointsAndNearSegment)
{
    EXPECT_TRUE(IsPointNearSegment(Vector2f(1, 0.00005f), Vector2f(0, 0), Vector2f(2, 0)));
    EXPECT_FALSE(IsPointNearSegment(Vector2f(3, 0), Vector2f(0, 0), Vector2f(2, 0)));
    dynamic_array<OutlineVertex> points;
    for (const Vector2f& p : {Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0), Vector2f(2, 2), Vector2f(0, 2),
                              Vector2f(0, 1)})
        points.push_back(OutlineVertex(p.x, p.y));
    RemoveCollinearPoints(points);
    ASSERT_EQ(4u, points.size());
    EXPECT_EQ(Vector2f(0, 0), points[0].GetPosition());
    EXPECT_EQ(Vector2f(2, 0), points[1].GetPosition());
}

TEST(SpriteOutlineTessellation, ConvexRingAndTouchingContours)
{
    SpriteOutlineGenerator empty;
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    vertices.push_back(Vector2f(9, 9));
    EXPECT_TRUE(empty.Tessellate(vertices, indices, true));
    EXPECT_EQ(1u, vertices.size()); // untouched

    auto area = [&]() {
        float sum = 0.0f;
        for (uint32_t i = 0; i < indices.size(); i += 3)
            sum += std::fabs(TriangleArea2D(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]));
        return sum;
    };

    // A convex hexagon with a collinear point: k - 2 triangles over k vertices.
    SpriteOutlineGenerator hexagon;
    hexagon.GetContours().push_back(MakeContour({{0, 0}, {2, 0}, {4, 0}, {5, 2}, {4, 4}, {0, 4}, {-1, 2}},
                                                kOutlineOuter, 10));
    ASSERT_TRUE(hexagon.Tessellate(vertices, indices, false));
    EXPECT_EQ(6u, vertices.size());
    EXPECT_EQ(12u, indices.size());
    EXPECT_FLOAT_EQ(20.0f, area());

    // A square with a square hole (opposite orientation): a ring of triangles, nothing inside the hole.
    const Generated ring(Ring(12, 6), 0.0f, 0, true, 0, 0.0f);
    ASSERT_EQ(2u, ring.Contours().size());
    ASSERT_TRUE(ring.m_Generator.Tessellate(vertices, indices, true));
    EXPECT_FLOAT_EQ(144.0f - 16.0f, area());
    for (uint32_t i = 0; i < indices.size(); i += 3)
    {
        const Vector2f centroid = (vertices[indices[i]] + vertices[indices[i + 1]] + vertices[indices[i + 2]]) / 3.0f;
        EXPECT_FALSE(centroid.x > 4.0f && centroid.x < 8.0f && centroid.y > 4.0f && centroid.y < 8.0f);
    }

    // A flat contour gives no triangles: both arrays end empty.
    SpriteOutlineGenerator flat;
    flat.GetContours().push_back(MakeContour({{0, 0}, {1, 1}, {2, 2.5f}, {3, 3}}, kOutlineOuter, 10));
    flat.GetContours()[0].m_Points[2] = OutlineVertex(2, 2);
    EXPECT_TRUE(flat.Tessellate(vertices, indices, false));
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());

    // Two squares touching at a corner share that vertex.
    SpriteOutlineGenerator touching;
    touching.GetContours().push_back(MakeContour({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, kOutlineOuter, 10));
    touching.GetContours().push_back(MakeContour({{2, 2}, {4, 2}, {4, 4}, {2, 4}}, kOutlineOuter, 10));
    ASSERT_TRUE(touching.Tessellate(vertices, indices, false));
    EXPECT_EQ(7u, vertices.size());
    EXPECT_EQ(12u, indices.size());
}

TEST(SpriteOutlineTessellation, MergeRefusesMoreVerticesThanIndicesAddress)
{
    LogTestCapture capture;
    const Vector2f corners[] = {{0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 0}, {0, 1.000005f}, {5, 5}, {6, 5}, {5, 6}};
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    ASSERT_TRUE(MergeTriangleCorners(corners, 6, vertices, indices, 3));
    EXPECT_EQ(3u, vertices.size());
    EXPECT_EQ(2u, indices[5]);
    EXPECT_FALSE(MergeTriangleCorners(corners + 6, 3, vertices, indices, 3));
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ(kOutlineTessellationTooLarge, capture.Entries()[0].message);
}
