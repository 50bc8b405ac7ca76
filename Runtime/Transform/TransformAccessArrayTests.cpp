// Transform access arrays: entries, sorting into job ranges that never split a storage, the registry that
// follows transforms across storages and destruction, and the shared range splitter.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Transform/TransformAccessArray.h"
#include "Runtime/Transform/TransformTestSupport.h"

TEST(TransformAccessArraySplit, RangesEndOnlyWhereTheKeyChanges)
{
    struct Case
    {
        std::vector<int32_t> keys;
        int maxJobs;
        std::vector<std::pair<int, int>> ranges;
    };
    const Case cases[] = {
        {{}, 4, {}},
        {{0, 0, 0}, 4, {}},
        {{1, 1, 1, 1, 1, 1}, 3, {{0, 6}}},
        {{0, 0, 1, 1, 2, 2, 2, 3}, 4, {{2, 2}, {4, 3}, {7, 1}}},
        {{1, 2, 3, 4, 5, 6, 7}, 3, {{0, 3}, {3, 3}, {6, 1}}},
    };
    for (const Case& c : cases)
    {
        BlockRange out[16];
        const int count = SplitRangesByKey(c.keys.data(), static_cast<int>(c.keys.size()), c.maxJobs, out);
        ASSERT_EQ(count, static_cast<int>(c.ranges.size()));
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(out[i].startIndex, c.ranges[static_cast<size_t>(i)].first);
            EXPECT_EQ(out[i].rangeSize, c.ranges[static_cast<size_t>(i)].second);
            EXPECT_EQ(out[i].rangesTotal, count);
        }
    }
}

TEST_F(TransformTest, AccessArrayOfOneStorageIsOneJobRange)
{
    Transform* root = Make("root");
    std::vector<Transform*> list{root};
    for (int i = 0; i < 40; ++i)
        list.push_back(Make("child", root));
    TransformAccessArray* array = CreateTransformAccessArray(0, 8);
    SetTransforms(*array, list.data(), static_cast<int32_t>(list.size()));
    SortAndBuildJobRanges(*array);
    EXPECT_EQ(array->jobRangeCount, 1);
    EXPECT_EQ(array->sortedHierarchyCount, 1);
    for (int32_t i = 0; i < GetLength(*array); ++i)
        EXPECT_EQ(GetTransform(*array, i), list[static_cast<size_t>(i)]);
    DestroyTransformAccessArray(array);
    EXPECT_EQ(GetTransformAccessArrayRegistryRecordCount(), 0);
}

TEST_F(TransformTest, AccessArrayFollowsMovesAndEmptiesDestroyedEntries)
{
    Transform* a = Make("a");
    Transform* b = Make("b");
    Transform* c = Make("c");
    Transform* moving = Make("moving", a);
    Transform* doomed = Make("doomed", c);
    TransformAccessArray* array = CreateTransformAccessArray(4, 0);
    Transform* list[] = {moving, b, doomed, c};
    SetTransforms(*array, list, 4);
    SortAndBuildJobRanges(*array);

    moving->SetParent(b, kLocalPositionStays);
    EXPECT_TRUE(array->needsSort);
    EXPECT_EQ(GetTransform(*array, 0), moving);
    SortAndBuildJobRanges(*array);
    // moving and b now share a storage: never split between jobs.
    for (int32_t j = 0; j < array->jobRangeCount; ++j)
    {
        const BlockRange& r = array->transformRanges[j];
        if (j + 1 < array->jobRangeCount)
        {
            EXPECT_NE(array->sortedTransforms[r.startIndex + r.rangeSize - 1].hierarchy,
                      array->sortedTransforms[r.startIndex + r.rangeSize].hierarchy);
        }
    }

    DestroyTree(doomed);
    EXPECT_EQ(GetTransform(*array, 2), nullptr);
    EXPECT_EQ(GetLength(*array), 4);
    SortAndBuildJobRanges(*array);
    EXPECT_EQ(array->sortedTransforms[0].hierarchy, nullptr); // empty entries sort first
    EXPECT_GE(array->transformRanges[0].startIndex, 1);
    EXPECT_EQ(GetTransform(*array, 3), c);
    DestroyTransformAccessArray(array);
}

TEST_F(TransformTest, AccessArrayRegistryBitsStayUntilTheLastRecord)
{
    Transform* t = Make("t");
    const int32_t storageSystem = GetTransformAccessArrayStorageChangedSystem();
    ASSERT_GE(storageSystem, 0);
    TransformAccessArray* first = CreateTransformAccessArray(0, 0);
    TransformAccessArray* second = CreateTransformAccessArray(0, 0);
    AddTransform(*first, t);
    EXPECT_EQ(first->capacity, 2);
    AddTransform(*second, t);
    TransformHierarchy* h = t->GetHierarchyNoSync();
    EXPECT_TRUE(h->GetHierarchySystemInterested(t->GetHierarchyIndex(), storageSystem));
    RemoveTransformAtSwapBack(*first, 0);
    EXPECT_EQ(GetLength(*first), 0);
    EXPECT_TRUE(h->GetHierarchySystemInterested(t->GetHierarchyIndex(), storageSystem));
    DestroyTransformAccessArray(second);
    EXPECT_FALSE(h->GetHierarchySystemInterested(t->GetHierarchyIndex(), storageSystem));
    DestroyTransformAccessArray(first);
}

TEST_F(TransformTest, AccessArrayRemoveAtSwapBackAndCapacity)
{
    Transform* ts[3] = {Make("t0"), Make("t1"), Make("t2")};
    TransformAccessArray* array = CreateTransformAccessArray(0, 0);
    for (Transform* t : ts)
        AddTransform(*array, t);
    SortAndBuildJobRanges(*array);
    RemoveTransformAtSwapBack(*array, 0);
    EXPECT_EQ(GetLength(*array), 2);
    EXPECT_EQ(GetTransform(*array, 0), ts[2]);
    EXPECT_EQ(GetTransform(*array, 1), ts[1]);
    RemoveTransformAtSwapBack(*array, 1);
    EXPECT_EQ(GetLength(*array), 1);
    EXPECT_EQ(GetTransform(*array, 0), ts[2]);
    SetCapacity(*array, 0); // below the length: ignored
    EXPECT_GE(GetCapacity(*array), 1);
    SetCapacity(*array, 9);
    EXPECT_EQ(GetCapacity(*array), 9);
    EXPECT_EQ(GetTransform(*array, 0), ts[2]);
    SetTransform(*array, 0, nullptr);
    EXPECT_EQ(GetTransform(*array, 0), nullptr);
    DestroyTransformAccessArray(array);
    EXPECT_EQ(GetTransformAccessArrayRegistryRecordCount(), 0);
}
