// Transform access arrays: entries, sorting into job ranges that never split a storage, the registry that
// follows transforms across storages and destruction, and the shared range splitter.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "Runtime/Allocator/BatchAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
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

namespace
{
// What the transform-job scheduler keeps per scheduled job: the array and the range record, in one block.
struct TransformJobRecord
{
    const TransformAccessArray* array;
    float add;
    JobRanges ranges;
};

struct TransformJobRun
{
    TransformJobRecord* record;
    int job;
};

// The job body: through the record's fixed pair, x of each transform's local position becomes
// x + add + its user index (+ 0 for the first pass, which starts from 0).
void RunTransformJob(void* userData)
{
    const TransformJobRun& run = *static_cast<TransformJobRun*>(userData);
    int begin, end;
    if (!GetJobRangePair(run.record->ranges, run.job, begin, end))
        return;
    const TransformAccessArray& array = *run.record->array;
    for (int i = begin; i < end; ++i)
    {
        const TransformAccess& access = GetSortedTransformAccess(array)[i];
        if (access.hierarchy == nullptr)
            continue;
        float* position = access.hierarchy->localTransforms[access.index].position;
        position[0] = run.record->add > 0 ? position[0] + run.record->add
                                          : static_cast<float>(GetSortedToUserIndex(array)[i]);
    }
}

// Schedules one run per job range the way the scheduler does: dependencies from the range's storages, per-run
// fences stored back into them, the combined fence into the array.
TransformJobRecord* ScheduleTransformJob(TransformAccessArray& array, float add, std::vector<TransformJobRun>& runs)
{
    SortAndBuildJobRanges(array);
    TransformJobRecord* record = nullptr;
    BatchAllocator batch;
    batch.Allocate(&record, -1, sizeof(TransformJobRecord), 1, alignof(TransformJobRecord));
    ReserveJobRanges(array, batch, 0, offsetof(TransformJobRecord, ranges) + offsetof(JobRanges, ranges));
    batch.Commit(kMemTempJobAlloc);
    record->array = &array;
    record->add = add;
    FillJobRanges(array, record->ranges);

    const int jobs = GetJobRangeCount(array);
    runs.resize(static_cast<size_t>(jobs));
    std::vector<JobFence> fences(static_cast<size_t>(jobs));
    JobBatchDispatcher dispatcher;
    for (int j = 0; j < jobs; ++j)
    {
        dynamic_array<JobFence> dependencies(kMemTempAlloc);
        GetJobDependencies(array, j, dependencies);
        JobFence dependency;
        CombineDependencies(dependency, dispatcher, dependencies.data(), static_cast<int>(dependencies.size()));
        runs[static_cast<size_t>(j)] = TransformJobRun{record, j};
        dispatcher.ScheduleJob(fences[static_cast<size_t>(j)], &RunTransformJob, &runs[static_cast<size_t>(j)],
                               dependency);
    }
    JobFence combined;
    CombineDependencies(combined, dispatcher, fences.data(), jobs);
    dispatcher.KickJobs();
    AfterJobsScheduled(array, fences.data(), combined);
    return record;
}
} // namespace

TEST_F(TransformTest, JobRangesGiveEachRunItsStorages)
{
    // Two trees of 41 transforms, listed interleaved, and a null entry.
    Transform* roots[2] = {Make("r0"), Make("r1")};
    std::vector<Transform*> list;
    for (int i = 0; i < 41; ++i)
    {
        for (Transform* root : roots)
            list.push_back(i == 0 ? root : Make("child", root));
    }
    list.push_back(nullptr);
    TransformAccessArray* array = CreateTransformAccessArray(0, 4);
    SetTransforms(*array, list.data(), static_cast<int32_t>(list.size()));

    std::vector<TransformJobRun> firstRuns, secondRuns;
    TransformJobRecord* first = ScheduleTransformJob(*array, 0.0f, firstRuns);
    // Ranges end only at storage boundaries: one run per tree, the null entry in none.
    ASSERT_EQ(GetJobRangeCount(*array), 2);
    EXPECT_EQ(first->ranges.batchSize, kJobRangesFixedPairs);
    EXPECT_EQ(first->ranges.jobCount, 2);
    EXPECT_EQ(first->ranges.totalIterationCount, static_cast<int32_t>(list.size()));
    BlockRange copied[2];
    CopyTransformRanges(*array, copied);
    for (int j = 0; j < 2; ++j)
    {
        int begin, end;
        ASSERT_TRUE(GetJobRangePair(first->ranges, j, begin, end));
        EXPECT_EQ(begin, copied[j].startIndex);
        EXPECT_EQ(end - begin, 41);
    }
    int begin, end;
    EXPECT_FALSE(GetJobRangePair(first->ranges, 2, begin, end));
    for (Transform* root : roots)
        EXPECT_TRUE(root->GetHierarchyNoSync()->fence.IsSet());
    EXPECT_TRUE(array->fence.IsSet());

    // A second job over the same array depends on the first through the storages' fences.
    TransformJobRecord* second = ScheduleTransformJob(*array, 1000.0f, secondRuns);
    for (size_t u = 0; u + 1 < list.size(); ++u)
        EXPECT_EQ(list[u]->GetLocalPosition().x, 1000.0f + static_cast<float>(u)) << u;
    // Reading synced the storages.
    for (Transform* root : roots)
        EXPECT_FALSE(root->GetHierarchyNoSync()->fence.IsSet());
    SyncFence(array->fence);
    FreeWithLabel(first, kMemTempJobAlloc);
    FreeWithLabel(second, kMemTempJobAlloc);
    DestroyTransformAccessArray(array);
}

TEST_F(TransformTest, JobRangesOfAnEmptyArrayHaveNoRuns)
{
    TransformAccessArray* array = CreateTransformAccessArray(0, 0);
    std::vector<TransformJobRun> runs;
    TransformJobRecord* record = ScheduleTransformJob(*array, 0.0f, runs);
    EXPECT_EQ(record->ranges.jobCount, 0);
    EXPECT_EQ(record->ranges.totalIterationCount, 0);
    EXPECT_TRUE(runs.empty());
    FreeWithLabel(record, kMemTempJobAlloc);
    DestroyTransformAccessArray(array);
}
