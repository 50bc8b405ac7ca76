#include "Runtime/Containers/dynamic_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(dynamic_array, EmptyArrayHoldsNoStorageAndDefaultsToItsLabel)
{
    dynamic_array<int> array;
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.get_memory_label(), kMemDynamicArray);
    EXPECT_EQ(dynamic_array<int>(kMemString).get_memory_label(), kMemString);
}

TEST(dynamic_array, PushBackDoublesFromOne)
{
    dynamic_array<int> array;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        capacities.push_back(array.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(array[i], i);
}

TEST(dynamic_array, PushBackOfOwnElementSurvivesGrowth)
{
    dynamic_array<int> array;
    array.push_back(7);
    array.push_back(array[0]);  // capacity 1 -> 2 while the argument lives in the old block
    array.push_back(array[1]);
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array[2], 7);
}

TEST(dynamic_array, WrappedStorageIsCopiedOnGrowthAndNeverFreed)
{
    int outside[4] = {1, 2, 3, 4};
    {
        dynamic_array<int> array(outside, 4);
        EXPECT_FALSE(array.owns_data());
        EXPECT_EQ(array.capacity(), 4u);
        array.push_back(5);
        EXPECT_TRUE(array.owns_data());
        EXPECT_EQ(array.capacity(), 8u);
        EXPECT_NE(array.data(), outside);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(array[i], i + 1);
        array[0] = 100;
        // Destruction frees the owned block only (AddressSanitizer would catch a free of `outside`).
    }
    EXPECT_EQ(outside[0], 1);
    EXPECT_EQ(outside[3], 4);
}

TEST(dynamic_array, DestroyingAWrappingArrayFreesNothing)
{
    int outside[3] = {1, 2, 3};
    {
        dynamic_array<int> array(outside, 3);
        array.resize_initialized(2);  // shrinking keeps the outside storage
        EXPECT_EQ(array.data(), outside);
    }
    EXPECT_EQ(outside[2], 3);
}

TEST(dynamic_array, ResizeInitializedExactOrDoubling)
{
    struct Case
    {
        bool exact;
        uint32_t expectedCapacity;
    };
    for (const Case& c : {Case{false, 16}, Case{true, 10}})
    {
        dynamic_array<int> array;
        for (int i = 0; i < 8; ++i)
            array.push_back(-1);
        ASSERT_EQ(array.capacity(), 8u);
        array.resize_initialized(10, c.exact);
        EXPECT_EQ(array.capacity(), c.expectedCapacity) << "exact " << c.exact;
        EXPECT_EQ(array.size(), 10u);
        EXPECT_EQ(array[8], 0);
        EXPECT_EQ(array[9], 0);
        EXPECT_EQ(array[7], -1);
    }
}

TEST(dynamic_array, ResizeAndReserveGrowExactlyAndShrinkingKeepsStorage)
{
    dynamic_array<uint8_t> array;
    array.resize_uninitialized(5);
    EXPECT_EQ(array.capacity(), 5u);
    array.reserve(3);
    EXPECT_EQ(array.capacity(), 5u);
    array.reserve(9);
    EXPECT_EQ(array.capacity(), 9u);
    EXPECT_EQ(array.size(), 5u);
    array.resize_uninitialized(1);
    EXPECT_EQ(array.capacity(), 9u);
    array.shrink_to_fit();
    EXPECT_EQ(array.capacity(), 1u);
}

TEST(dynamic_array, EraseInsertAndCopyKeepOrder)
{
    dynamic_array<int> array;
    for (int i = 0; i < 5; ++i)
        array.push_back(i);
    array.erase(array.begin() + 1);
    array.insert(array.begin(), 9);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{9, 0, 2, 3, 4}));
    dynamic_array<int> copy(array);
    EXPECT_NE(copy.data(), array.data());
    EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), (std::vector<int>{9, 0, 2, 3, 4}));
    dynamic_array<int> moved(std::move(copy));
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_EQ(moved.size(), 5u);
}

TEST(dynamic_array, ElementsWithDestructorsAreDestroyed)
{
    // Long std::strings own heap memory (so moving their bytes is safe): a missed destructor leaks.
    dynamic_array<std::string> array;
    for (int i = 0; i < 5; ++i)
        array.emplace_back(std::string(40, static_cast<char>('a' + i)));
    array.erase(array.begin());
    array.resize_initialized(2);
    EXPECT_EQ(array[1], std::string(40, 'c'));
    array.pop_back();
    EXPECT_EQ(array.size(), 1u);
}
