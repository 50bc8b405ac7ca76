#include "Runtime/Containers/RadixSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
std::vector<uint64_t> SortedByRadix(std::vector<uint64_t> entries)
{
    std::vector<uint64_t> scratch(entries.size());
    RadixSortByUpperKey(entries.data(), scratch.data(), static_cast<uint32_t>(entries.size()));
    return entries;
}

std::vector<uint64_t> SortedByStableSort(std::vector<uint64_t> entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](uint64_t a, uint64_t b) { return (a >> 32) < (b >> 32); });
    return entries;
}
} // namespace

TEST(RadixSort, OrdersByKeyAndKeepsTheOrderOfEqualKeys)
{
    std::mt19937 random(45);
    // Keys over every byte, keys differing in one byte only (the other passes are skipped), and few distinct
    // keys (many ties, whose indices must stay in order).
    for (uint32_t keyMask : {0xFFFFFFFFu, 0x0000FF00u, 0x00000003u, 0xFF000000u})
    {
        std::vector<uint64_t> entries;
        for (uint32_t i = 0; i < 5000; ++i)
            entries.push_back(MakeRadixSortEntry(static_cast<uint32_t>(random()) & keyMask, i));
        EXPECT_EQ(SortedByRadix(entries), SortedByStableSort(entries)) << std::hex << keyMask;
    }
}

TEST(RadixSort, SignedKeysSortInSignedOrderAndSmallCountsAreFine)
{
    const std::vector<int32_t> values = {5, -1, 0, INT32_MIN, INT32_MAX, -1, 2};
    std::vector<uint64_t> entries;
    for (uint32_t i = 0; i < values.size(); ++i)
        entries.push_back(MakeRadixSortEntry(SignedRadixSortKey(values[i]), i));
    std::vector<uint32_t> order;
    for (uint64_t entry : SortedByRadix(entries))
        order.push_back(static_cast<uint32_t>(entry));
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 1, 5, 2, 6, 0, 4}));

    EXPECT_TRUE(SortedByRadix({}).empty());
    EXPECT_EQ(SortedByRadix({MakeRadixSortEntry(9, 4)}), std::vector<uint64_t>{MakeRadixSortEntry(9, 4)});
}
