#include "Runtime/Jobs/BlockRange.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobTestFixture.h"

TEST(BlockRange, JobCountsForAGivenWorkerCount)
{
    struct Case
    {
        int iterations, minIndices, workers, expected;
    };
    const Case cases[] = {
        {1000, 10, 3, 8},   // min(100, 16, 8)
        {1000, 10, 14, 16}, // capped at 16
        {25, 10, 14, 3},    // ceil(25 / 10)
        {0, 10, 3, 0},      // nothing to do
        {-5, 10, 3, 0},
        {10, 0, 3, 8},      // min below 1 counts as 1
        {10, -3, 3, 8},
        {5, 1, 0, 4},       // worker count 0 counts as 1: 2 * 1 + 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateJobCountForWorkers(c.iterations, c.minIndices, c.workers), c.expected)
            << c.iterations << " " << c.minIndices << " " << c.workers;
}

TEST(BlockRange, WithoutWorkersOneJobOrNone)
{
    ASSERT_FALSE(IsJobQueueCreated());
    EXPECT_EQ(CalculateJobCount(1000, 10), 1);
    EXPECT_EQ(CalculateJobCountWithMinIndices(1000, 10), 0);
    BlockRange ranges[16];
    EXPECT_EQ(ConfigureBlockRangesWithMinIndices(ranges, 1000, 10), 1);
    EXPECT_EQ(ranges[0].startIndex, 0);
    EXPECT_EQ(ranges[0].rangeSize, 1000);
}

TEST(BlockRange, ConfigureBlockRangesTable)
{
    struct Case
    {
        int iterations, jobCount;
        std::vector<int> starts, sizes;
    };
    const Case cases[] = {
        {10, 4, {0, 3, 6, 9}, {3, 3, 3, 1}},
        {9, 4, {0, 3, 6}, {3, 3, 3}}, // fewer ranges than jobs
        {1000, 8, {0, 125, 250, 375, 500, 625, 750, 875}, {125, 125, 125, 125, 125, 125, 125, 125}},
        {1, 16, {0}, {1}},
        {7, 0, {0}, {7}}, // a job count below 1 counts as 1
        {0, 4, {}, {}},   // no iterations: no ranges (and no division by zero)
        {-3, 4, {}, {}},
    };
    for (const Case& c : cases)
    {
        BlockRange ranges[16];
        const int count = ConfigureBlockRanges(ranges, c.iterations, c.jobCount);
        ASSERT_EQ(count, static_cast<int>(c.starts.size())) << c.iterations << "/" << c.jobCount;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(ranges[i].startIndex, c.starts[i]);
            EXPECT_EQ(ranges[i].rangeSize, c.sizes[i]);
            EXPECT_EQ(ranges[i].rangesTotal, count);
        }
    }
}

TEST(BlockRange, EndStealAndCompact)
{
    BlockRange ranges[4] = {{0, 3, 4}, {3, 3, 4}, {6, 0, 4}, {9, 0, 4}};
    EXPECT_EQ(GetBlockRangeEnd(ranges, 4), 6);
    EXPECT_EQ(GetBlockRangeEnd(ranges, 0), 0);
    BlockRange empty[2] = {{0, 0, 2}, {5, 0, 2}};
    EXPECT_EQ(GetBlockRangeEnd(empty, 2), 0);

    EXPECT_EQ(StealBlockRangeIndex(ranges, 4, 3), -1); // after = count - 1
    EXPECT_EQ(StealBlockRangeIndex(ranges, 4, 0), 5);  // last element of range 1
    EXPECT_EQ(ranges[1].rangeSize, 2);
    EXPECT_EQ(StealBlockRangeIndex(ranges, 4, 1), -1);

    // Results: range 0 produced 2 of its 3 slots, range 1 produced 1, range 2 produced 3.
    int buffer[9] = {10, 11, -1, 20, -1, -1, 30, 31, 32};
    const BlockRange results[3] = {{0, 3, 3}, {3, 3, 3}, {6, 3, 3}};
    const int counts[3] = {2, 1, 3};
    EXPECT_EQ(CompactBlockRangeResults(buffer, sizeof(int), results, counts, 3), 6u);
    const int expected[6] = {10, 11, 20, 30, 31, 32};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(buffer[i], expected[i]);
    EXPECT_EQ(CompactBlockRangeResults(buffer, sizeof(int), results, counts, 0), 0u);
}

TEST(BlockRange, PartitionSourcesIntoFixedSizeJobs)
{
    SourceJobHeader jobs[8] = {};
    SourcePartitionState state{0, 0, 0, jobs, 4};
    std::vector<SourceRange> ranges;
    std::vector<int> sources;
    // Sources of 3, 6 and 2 items into jobs of 4: job 0 = s0[0..3) + s1[0..1), job 1 = s1[1..5), job 2 = s1[5..6) + s2.
    PartitionResult a = PartitionSourceIntoJobs(state, 3, ranges, sources);
    PartitionResult b = PartitionSourceIntoJobs(state, 6, ranges, sources);
    PartitionResult c = PartitionSourceIntoJobs(state, 2, ranges, sources);
    EXPECT_EQ(a.firstRange, 0);
    EXPECT_EQ(a.rangeCount, 1);
    EXPECT_EQ(b.firstRange, 1);
    EXPECT_EQ(b.rangeCount, 3);
    EXPECT_EQ(c.firstRange, 4);
    EXPECT_EQ(c.rangeCount, 1);
    const int expectedStarts[5] = {0, 0, 1, 5, 0};
    const int expectedSizes[5] = {3, 1, 4, 1, 2};
    const int expectedSources[5] = {0, 1, 1, 1, 2};
    ASSERT_EQ(ranges.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expectedStarts[i]);
        EXPECT_EQ(ranges[i].rangeSize, expectedSizes[i]);
        EXPECT_EQ(sources[i], expectedSources[i]);
    }
    EXPECT_EQ(state.jobIndex, 2);
    EXPECT_EQ(jobs[0].rangeCount, 2);
    EXPECT_EQ(jobs[1].firstRangeIndex, 2);
    EXPECT_EQ(jobs[1].rangeCount, 1);
    EXPECT_EQ(jobs[2].firstRangeIndex, 3);
    EXPECT_EQ(jobs[2].rangeCount, 2);
    EXPECT_EQ(state.nextSourceIndex, 3);
}

using BlockRangeWithWorkers = JobSystemTest;

TEST_F(BlockRangeWithWorkers, JobCountsUseTheMainQueueWorkers)
{
    EXPECT_EQ(CalculateJobCount(1000, 10), 8);
    EXPECT_EQ(CalculateJobCountWithMinIndices(1000, 10), 3);
    EXPECT_EQ(CalculateJobCountWithMinIndices(5, 10), 1);
    BlockRange ranges[16];
    ASSERT_EQ(ConfigureBlockRangesWithMinIndices(ranges, 1000, 10), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, i * 125);
        EXPECT_EQ(ranges[i].rangeSize, 125);
    }
    EXPECT_EQ(ConfigureBlockRangesWithMinIndices(ranges, 0, 10), 0);
    EXPECT_EQ(ConfigureBlockRangesWithMinIndices(ranges, 10, 0), 5); // 8 jobs of 2 -> 5 ranges
}
