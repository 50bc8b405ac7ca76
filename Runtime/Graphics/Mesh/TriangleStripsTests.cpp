#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Graphics/Mesh/TriangleStrips.h"

namespace
{
TEST(TriangleStrips, ExpansionDropsDegeneratesAndKeepsWinding)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint16_t> triangles;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{0, 1}, {}},
        {{}, {}},
        {{5, 5, 5}, {}},
    };
    for (const Case& c : cases)
    {
        const uint32_t count = static_cast<uint32_t>(c.strip.size());
        ASSERT_EQ(CountStripTriangles(c.strip.data(), count) * 3, c.triangles.size());
        std::vector<uint16_t> out(c.triangles.size() + 1, 0xEEEE);
        ExpandStrip(c.strip.data(), count, out.data());
        EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end() - 1), c.triangles);
        EXPECT_EQ(out.back(), 0xEEEE);

        const std::vector<uint32_t> wide(c.strip.begin(), c.strip.end());
        const std::vector<uint32_t> expected(c.triangles.begin(), c.triangles.end());
        EXPECT_EQ(CountStripTriangles32(wide.data(), count) * 3, expected.size());
        std::vector<uint32_t> out32(expected.size());
        ExpandStrip32(wide.data(), count, out32.data());
        EXPECT_EQ(out32, expected);
        ExpandStripTo32(c.strip.data(), count, out32.data());
        EXPECT_EQ(out32, expected);
    }
}

TEST(TriangleStrips, AppendingGrowsOnceAfterExistingIndices)
{
    const uint16_t strip[] = {0, 1, 2, 3};
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    triangles.push_back(9);
    AppendStripAsTriangles(strip, 4, triangles);
    EXPECT_EQ(std::vector<uint16_t>(triangles.begin(), triangles.end()), (std::vector<uint16_t>{9, 0, 1, 2, 2, 1, 3}));
    AppendStripAsTriangles(strip, 2, triangles);
    EXPECT_EQ(triangles.size(), 7u);

    const uint32_t wide[] = {70000, 1, 2, 3};
    dynamic_array<uint32_t> triangles32(kMemTempAlloc);
    AppendStripAsTriangles32(wide, 4, triangles32);
    AppendStripAsTriangles32(strip, 3, triangles32);
    EXPECT_EQ(std::vector<uint32_t>(triangles32.begin(), triangles32.end()),
              (std::vector<uint32_t>{70000, 1, 2, 2, 1, 3, 0, 1, 2}));
}

TEST(TriangleStrips, StripifyRoundTripsThroughExpansion)
{
    // A 3 x 2 quad grid: one strip that expands back to the same six triangles (as sets, winding kept).
    const uint32_t list[] = {0, 1, 4, 4, 1, 5, 1, 2, 5, 5, 2, 6, 2, 3, 6, 6, 3, 7};
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    ASSERT_TRUE(StripifyTriangles(list, 18, strip));
    EXPECT_EQ(strip.capacity(), strip.size());
    EXPECT_EQ(CountStripTriangles32(strip.data(), strip.size()), 6u);
    std::vector<uint32_t> expanded(18);
    ExpandStrip32(strip.data(), strip.size(), expanded.data());
    auto canonical = [](const uint32_t* t) {
        // Rotate so the smallest index leads; rotation keeps the winding.
        uint32_t r[3] = {t[0], t[1], t[2]};
        while (r[0] > r[1] || r[0] > r[2])
        {
            const uint32_t first = r[0];
            r[0] = r[1];
            r[1] = r[2];
            r[2] = first;
        }
        return std::vector<uint32_t>{r[0], r[1], r[2]};
    };
    std::vector<std::vector<uint32_t>> a, b;
    for (int i = 0; i < 18; i += 3)
    {
        a.push_back(canonical(list + i));
        b.push_back(canonical(expanded.data() + i));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

TEST(TriangleStrips, StripifyFailsEmptyOnEmptyOrNonManifoldLists)
{
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    strip.push_back(3);
    EXPECT_FALSE(StripifyTriangles(nullptr, 0, strip));
    EXPECT_TRUE(strip.empty());
    // Three triangles on one edge cannot be walked as a strip.
    const uint32_t nonManifold[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    strip.push_back(3);
    EXPECT_FALSE(StripifyTriangles(nonManifold, 9, strip));
    EXPECT_TRUE(strip.empty());
}
} // namespace
