#include "Runtime/Geometry/RectanglePacker.h"

#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
struct Page
{
    PackNode m_Root;
    Page(float width, float height) { m_Root.InitPage(width, height); }
};
} // namespace

TEST(RectanglePacker, WholePageFitsThroughBorderRelief)
{
    Page page(64, 64);
    float w = 64, h = 64;
    EXPECT_EQ(&page.m_Root, PackNode::Insert(&page.m_Root, w, h, 2, 2, false, false));
    EXPECT_EQ(1, page.m_Root.m_Used);
    EXPECT_EQ(nullptr, page.m_Root.m_Child0);
    float w2 = 1, h2 = 1;
    EXPECT_EQ(nullptr, PackNode::Insert(&page.m_Root, w2, h2, 0, 0, false, false));
}

TEST(RectanglePacker, HalfTexelToleranceAwayFromBorder)
{
    // After the first insert the leaf left of the cut does not touch the x-max border.
    struct Case
    {
        float width;
        bool fits;
    };
    const Case cases[] = {{30.4f, true}, {30.6f, false}};
    for (const Case& c : cases)
    {
        PackNode leaf;
        leaf.m_Rect = Rectf(0, 0, 32, 32);
        leaf.m_EdgeFlags = kPackEdgeMinX | kPackEdgeMinY; // not the max borders
        float w = c.width, h = 10;
        EXPECT_EQ(c.fits, PackNode::Insert(&leaf, w, h, 2, 2, false, false) != nullptr) << c.width;
    }
}

TEST(RectanglePacker, SplitsAlignmentAndEqualSlacks)
{
    Page page(64, 64);
    float w = 10, h = 10;
    PackNode* leaf = PackNode::Insert(&page.m_Root, w, h, 1, 1, true, false);
    ASSERT_NE(nullptr, leaf);
    // Equal slacks cut horizontally first, at 12 (11 rounded up to a multiple of 4), then vertically at 12.
    ASSERT_NE(nullptr, page.m_Root.m_Child0);
    EXPECT_EQ(Rectf(0, 0, 64, 12), page.m_Root.m_Child0->m_Rect);
    EXPECT_EQ(Rectf(0, 12, 64, 52), page.m_Root.m_Child1->m_Rect);
    EXPECT_EQ(kPackEdgeMinX | kPackEdgeMaxX | kPackEdgeMinY, page.m_Root.m_Child0->m_EdgeFlags);
    EXPECT_EQ(kPackEdgeMinX | kPackEdgeMaxX | kPackEdgeMaxY, page.m_Root.m_Child1->m_EdgeFlags);
    EXPECT_EQ(Rectf(0, 0, 12, 12), leaf->m_Rect);
    EXPECT_EQ(kPackEdgeMinX | kPackEdgeMinY, leaf->m_EdgeFlags);

    // A leaf less than 4 larger in both directions is taken whole with alignment.
    PackNode small;
    small.m_Rect = Rectf(0, 0, 13, 12);
    float sw = 10, sh = 10;
    EXPECT_EQ(&small, PackNode::Insert(&small, sw, sh, 0, 0, true, false));
    PackNode unaligned;
    unaligned.m_Rect = Rectf(0, 0, 13, 12);
    sw = 10;
    sh = 10;
    EXPECT_NE(&unaligned, PackNode::Insert(&unaligned, sw, sh, 0, 0, false, false));
}

TEST(RectanglePacker, RefusesInvalidSizes)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    const float sizes[][4] = {{kNaN, 1, 0, 0}, {1, kNaN, 0, 0}, {-1, 1, 0, 0}, {1, kInf, 0, 0}, {1, 1, -1, 0},
                              {1, 1, 0, kNaN}};
    for (const auto& s : sizes)
    {
        Page page(64, 64);
        float w = s[0], h = s[1];
        EXPECT_EQ(nullptr, PackNode::Insert(&page.m_Root, w, h, s[2], s[3], false, true));
        EXPECT_EQ(nullptr, page.m_Root.m_Child0);
    }
}

TEST(RectanglePacker, DeepTreesInsertAndFreeIteratively)
{
    // A chain far deeper than a recursive walk could survive: each level has a used leaf and the rest.
    const int kDepth = 200000;
    Page page(1, kDepth + 1);
    PackNode* node = &page.m_Root;
    for (int i = 0; i < kDepth; ++i)
    {
        node->m_Child0 = TOLVO_NEW(PackNode, kMemDefault)();
        node->m_Child0->m_Rect = Rectf(0, static_cast<float>(i), 1, 1);
        node->m_Child0->m_Used = 1;
        node->m_Child1 = TOLVO_NEW(PackNode, kMemDefault)();
        node->m_Child1->m_Rect = Rectf(0, static_cast<float>(i + 1), 1, static_cast<float>(kDepth - i));
        node->m_Child1->m_EdgeFlags = kPackEdgeMinX | kPackEdgeMaxX | kPackEdgeMaxY;
        node = node->m_Child1;
    }
    float w = 1, h = 1;
    PackNode* leaf = PackNode::Insert(&page.m_Root, w, h, 0, 0, false, false);
    ASSERT_NE(nullptr, leaf);
    EXPECT_EQ(static_cast<float>(kDepth), leaf->m_Rect.y);
    PackNode::Reset(&page.m_Root);
    EXPECT_EQ(nullptr, page.m_Root.m_Child0);
    EXPECT_EQ(0, page.m_Root.m_EdgeFlags);
}

TEST(RectanglePacker, PackRectanglesIntoPages)
{
    dynamic_array<Vector2f> positions;
    dynamic_array<int> pages;
    int pageCount = -1;

    dynamic_array<Vector2f> sizes;
    sizes.push_back(Vector2f(300, 100));
    ASSERT_TRUE(PackRectanglesIntoPages(sizes, 256, 256, 0, positions, pages, &pageCount, nullptr));
    EXPECT_EQ(1, pageCount);
    EXPECT_EQ(256.0f, sizes[0].x);
    EXPECT_FLOAT_EQ(256.0f / 3.0f, sizes[0].y);
    EXPECT_EQ(Vector2f(0, 0), positions[0]);
    EXPECT_EQ(0, pages[0]);

    dynamic_array<Vector2f> none;
    EXPECT_TRUE(PackRectanglesIntoPages(none, 256, 256, 0, positions, pages, &pageCount, nullptr));
    EXPECT_EQ(0, pageCount);
    EXPECT_FALSE(PackRectanglesIntoPages(sizes, 256, 256, -1, positions, pages, &pageCount, nullptr));
    EXPECT_EQ(0, pageCount);
    EXPECT_FALSE(PackRectanglesIntoPages(sizes, -1, 256, 0, positions, pages, &pageCount, nullptr));

    dynamic_array<Vector2f> two;
    two.push_back(Vector2f(200, 200));
    two.push_back(Vector2f(200, 200));
    ASSERT_TRUE(PackRectanglesIntoPages(two, 256, 256, 0, positions, pages, &pageCount, nullptr));
    EXPECT_EQ(2, pageCount);
    EXPECT_EQ(0, pages[0]);
    EXPECT_EQ(1, pages[1]);

    bool cancel = true;
    EXPECT_FALSE(PackRectanglesIntoPages(two, 256, 256, 0, positions, pages, &pageCount, &cancel));
    EXPECT_EQ(0, pageCount);
}

TEST(RectanglePacker, PagesRejectInvalidAndDegenerateInputWithoutLooping)
{
    dynamic_array<Vector2f> positions;
    dynamic_array<int> pages;
    int pageCount = -1;
    dynamic_array<Vector2f> nan;
    nan.push_back(Vector2f(std::numeric_limits<float>::quiet_NaN(), 4));
    EXPECT_FALSE(PackRectanglesIntoPages(nan, 256, 256, 0, positions, pages, &pageCount, nullptr));
    EXPECT_EQ(0, pageCount);

    // Zero-size pages and rectangles are placed (scaled to nothing) rather than looping.
    dynamic_array<Vector2f> sizes;
    sizes.push_back(Vector2f(10, 10));
    sizes.push_back(Vector2f(0, 0));
    EXPECT_TRUE(PackRectanglesIntoPages(sizes, 0, 0, 2, positions, pages, &pageCount, nullptr));
    EXPECT_EQ(Vector2f(0, 0), sizes[0]);

    // Scaled sizes that round a hair above the page are still accepted by an empty page.
    dynamic_array<Vector2f> awkward;
    awkward.push_back(Vector2f(1000.3f, 7.77f));
    awkward.push_back(Vector2f(3.3f, 999.9f));
    ASSERT_TRUE(PackRectanglesIntoPages(awkward, 257, 253, 3, positions, pages, &pageCount, nullptr));
    EXPECT_LE(awkward[0].x, 257.0f);
    EXPECT_EQ(2, pageCount);
}
