#include "Runtime/Geometry/TriangleStripBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "Runtime/Geometry/RadixSorter.h"

namespace
{
typedef std::array<uint32_t, 3> Triangle;

// A triangle up to rotation (winding kept).
Triangle Canonical(Triangle t)
{
    while (t[0] != std::min({t[0], t[1], t[2]}))
        t = Triangle{t[1], t[2], t[0]};
    return t;
}

std::vector<uint32_t> Strip(const std::vector<uint32_t>& indices, bool* ok = nullptr)
{
    StripCreateInfo info;
    info.m_FaceCount = static_cast<uint32_t>(indices.size() / 3);
    info.m_Indices32 = indices.data();
    TriangleStripBuilder builder;
    StripResult result;
    const bool built = builder.Init(info) && builder.Compute(result);
    if (ok != nullptr)
        *ok = built;
    if (!built)
        return {};
    EXPECT_EQ(1u, result.m_StripCount);
    return std::vector<uint32_t>(result.m_StripIndices, result.m_StripIndices + result.m_StripLengths[0]);
}

// The non-degenerate triangles of a strip under the usual convention, as canonical triangles.
std::vector<Triangle> StripTriangles(const std::vector<uint32_t>& strip)
{
    std::vector<Triangle> out;
    for (size_t i = 0; i + 2 < strip.size(); ++i)
    {
        Triangle t = (i & 1) ? Triangle{strip[i + 1], strip[i], strip[i + 2]}
                             : Triangle{strip[i], strip[i + 1], strip[i + 2]};
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
            continue;
        out.push_back(Canonical(t));
    }
    std::sort(out.begin(), out.end());
    return out;
}

void ExpectCoversWithWinding(const std::vector<uint32_t>& indices)
{
    std::vector<Triangle> expected;
    for (size_t i = 0; i < indices.size(); i += 3)
        expected.push_back(Canonical(Triangle{indices[i], indices[i + 1], indices[i + 2]}));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, StripTriangles(Strip(indices)));
}
} // namespace

TEST(TriangleStripBuilder, WorkedExamples)
{
    EXPECT_EQ((std::vector<uint32_t>{2, 0, 1}), Strip({0, 1, 2}));
    // (a, b, c) = (0, 1, 2) and (c, b, d) = (2, 1, 3).
    EXPECT_EQ((std::vector<uint32_t>{3, 2, 1, 0}), Strip({0, 1, 2, 2, 1, 3}));
}

TEST(TriangleStripBuilder, MeshesKeepEveryTriangleAndItsWinding)
{
    const std::vector<uint32_t> cases[] = {
        {0, 1, 2, 3, 4, 5},                         // disconnected
        {0, 1, 2, 1, 2, 3},                         // shared edge with opposite winding: not joined
        {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5},       // fan
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},     // four loose triangles
    };
    for (const std::vector<uint32_t>& indices : cases)
        ExpectCoversWithWinding(indices);

    // A grid of 6 x 5 quads.
    std::vector<uint32_t> grid;
    const uint32_t w = 7;
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 6; ++x)
        {
            const uint32_t a = y * w + x, b = a + 1, c = a + w, d = c + 1;
            grid.insert(grid.end(), {a, b, c, c, b, d});
        }
    ExpectCoversWithWinding(grid);

    // Opposite winding on a shared edge: two strips joined by degenerate triangles.
    const std::vector<uint32_t> opposite = Strip({0, 1, 2, 1, 2, 3});
    EXPECT_GT(opposite.size(), 4u);
}

TEST(TriangleStripBuilder, NonManifoldAndUninitialised)
{
    bool ok = true;
    Strip({0, 1, 2, 1, 0, 3, 0, 1, 4}, &ok);
    EXPECT_FALSE(ok);

    TriangleStripBuilder builder;
    StripResult result;
    EXPECT_FALSE(builder.Compute(result));

    const uint16_t indices16[] = {0, 1, 2};
    StripCreateInfo info;
    info.m_FaceCount = 1;
    info.m_Indices16 = indices16;
    ASSERT_TRUE(builder.Init(info));
    ASSERT_TRUE(builder.Compute(result));
    EXPECT_EQ(3u, result.m_StripLengths[0]);
}

TEST(TriangleAdjacency, EdgeQueries)
{
    TriangleAdjacency adjacency;
    const uint32_t indices[] = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(adjacency.Build(nullptr, indices, 2));
    EXPECT_EQ(2u, adjacency.FindEdge(0, 2, 1));
    EXPECT_EQ(0xFF, adjacency.FindEdge(0, 0, 3));
    EXPECT_EQ(0u, adjacency.FindDirectedEdge(0, 0, 1, false));
    EXPECT_EQ(0u, adjacency.FindDirectedEdge(0, 1, 0, true));
    EXPECT_EQ(1u, adjacency.FindDirectedEdge(0, 2, 0, false));
    EXPECT_EQ(0xFF, adjacency.FindDirectedEdge(0, 1, 0, false));
    EXPECT_EQ(3u, adjacency.OppositeVertex(1, 1, 2));
    EXPECT_EQ(0xFFFFFFFFu, adjacency.OppositeVertex(1, 0, 2));
    // Face 0's edge 2 (1-2) links to face 1's edge 0 (2-1).
    EXPECT_EQ(1u | (0u << 30), adjacency.GetFace(0).m_Links[2]);
    EXPECT_EQ(0u | (2u << 30), adjacency.GetFace(1).m_Links[0]);
    EXPECT_EQ(kAdjacencyBoundary, adjacency.GetFace(0).m_Links[0]);
    // More faces than a link (or a 31-bit edge count) can name are refused before any index is read.
    EXPECT_FALSE(adjacency.Build(nullptr, indices, kAdjacencyMaxFaces + 1));
    EXPECT_EQ(0u, adjacency.GetFaceCount());
}

TEST(RadixSorter, SortsAndRefines)
{
    RadixSorter sorter;
    const uint32_t sorted[] = {1, 2, 3, 4};
    const uint32_t* ranks = sorter.Sort(sorted, 4, false).GetRanks();
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3}), std::vector<uint32_t>(ranks, ranks + 4));

    const int32_t signedKeys[] = {5, -1, 300, -70000, 0, 5};
    RadixSorter signedSorter;
    ranks = signedSorter.Sort(reinterpret_cast<const uint32_t*>(signedKeys), 6, true).GetRanks();
    EXPECT_EQ((std::vector<uint32_t>{3, 1, 4, 0, 5, 2}), std::vector<uint32_t>(ranks, ranks + 6));

    const uint32_t unsignedKeys[] = {0x80000000u, 1, 0x100, 7};
    RadixSorter unsignedSorter;
    ranks = unsignedSorter.Sort(unsignedKeys, 4, false).GetRanks();
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 2, 0}), std::vector<uint32_t>(ranks, ranks + 4));

    const float floats[] = {2.5f, -1.0f, -300.0f, 0.0f, -0.5f, 1e10f};
    RadixSorter floatSorter;
    ranks = floatSorter.SortFloat(floats, 6).GetRanks();
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 4, 3, 0, 5}), std::vector<uint32_t>(ranks, ranks + 6));
    const float negatives[] = {-1.0f, -3.0f, -2.0f};
    RadixSorter negativeSorter;
    ranks = negativeSorter.SortFloat(negatives, 3).GetRanks();
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 0}), std::vector<uint32_t>(ranks, ranks + 3));

    // Chained sorts: secondary key first, primary last; ties keep the earlier order.
    const uint32_t secondary[] = {2, 1, 2, 1};
    const uint32_t primary[] = {1, 1, 0, 0};
    RadixSorter chained;
    chained.Sort(secondary, 4, false);
    ranks = chained.Sort(primary, 4, false).GetRanks();
    EXPECT_EQ((std::vector<uint32_t>{3, 2, 1, 0}), std::vector<uint32_t>(ranks, ranks + 4));
}

TEST(ChunkedUInt32Buffer, GrowsAcrossChunksAndFlattens)
{
    ChunkedUInt32Buffer buffer;
    EXPECT_FALSE(buffer.Push(1));
    buffer.Init(8);
    for (uint32_t i = 0; i < 100; ++i)
        ASSERT_TRUE(buffer.Push(i));
    EXPECT_EQ(400u, buffer.GetLength());
    const uint32_t* flat = buffer.Flatten(nullptr);
    for (uint32_t i = 0; i < 100; ++i)
        ASSERT_EQ(i, flat[i]);
    uint32_t copy[100];
    EXPECT_EQ(copy, buffer.Flatten(copy));
    EXPECT_EQ(99u, copy[99]);
    buffer.Init(8);
    EXPECT_EQ(nullptr, buffer.Flatten(nullptr));
}
