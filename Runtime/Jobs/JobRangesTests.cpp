#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Jobs/JobRanges.h"

namespace
{
// A work-stealing record with its arrays in vectors.
struct StealingRanges
{
    JobRanges ranges{};
    std::vector<uint32_t> words;
    std::vector<char> phases;

    StealingRanges(int32_t iterations, int32_t batchSize, int32_t jobCount, int32_t workers)
    {
        ComputeJobRanges(ranges, iterations, batchSize, jobCount, workers);
        words.resize(GetJobRangesWordsSize(ranges) / sizeof(uint32_t));
        phases.resize(GetJobRangesPhasesSize(ranges));
        ranges.ranges = reinterpret_cast<int32_t*>(words.data());
        ranges.phases = phases.data();
        InitializeJobRanges(ranges);
    }
    uint32_t Word(int job, int phase) const
    {
        return words[static_cast<size_t>(job) * std::max(ranges.phaseCount, kJobRangesMinPhaseStride) + phase];
    }
};
} // namespace

TEST(JobRanges, SizesJobsPhasesAndEvenSplitsFromTheCounts)
{
    struct Case
    {
        int32_t iterations, batch, jobCount, workers;
        int32_t expectJobs, expectPhases, expectBatchSize;
    };
    const Case cases[] = {
        {1000, 10, -1, 3, 4, 1, 10},  // 100 batches, workers + 1 jobs
        {5, 10, -1, 3, 1, 1, 10},     // one batch: one job
        {0, 10, -1, 3, 1, 1, 10},     // nothing: still one job with nothing in it
        {-7, 0, -1, 3, 1, 1, 1},      // negative count and batch size are clamped
        {200000, 1, -1, 7, 8, 4, 1},  // 65533 batches per phase
        {100, 1, 5, 15, 5, 1, 1},     // an explicit job count stands
    };
    for (const Case& c : cases)
    {
        StealingRanges r(c.iterations, c.batch, c.jobCount, c.workers);
        EXPECT_EQ(r.ranges.jobCount, c.expectJobs) << c.iterations;
        EXPECT_EQ(r.ranges.phaseCount, c.expectPhases) << c.iterations;
        EXPECT_EQ(r.ranges.batchSize, c.expectBatchSize) << c.iterations;
    }
    StealingRanges hundred(1000, 10, -1, 3);
    for (int job = 0; job < 4; ++job)
        EXPECT_EQ(hundred.Word(job, 0), (static_cast<uint32_t>(job) * 25) | ((job + 1u) * 25 << 16));
    StealingRanges phased(200000, 1, 1, 0);
    EXPECT_EQ(phased.Word(0, 0) >> 16, 65533u);
    EXPECT_EQ(phased.Word(0, 3) >> 16, 3401u); // the last phase's 3401 batches
}

TEST(JobRanges, OneRunTakesEveryBatchThroughStealingAndPhases)
{
    // A run-now parallel for: index 0 alone walks its own batches, steals the others' and moves through phases.
    StealingRanges r(200000, 1, 4, 3);
    std::vector<uint8_t> seen(200000, 0);
    int32_t begin = 0, end = 0;
    int batches = 0;
    while (GetWorkStealingRange(r.ranges, 0, begin, end))
    {
        ASSERT_LT(begin, end);
        for (int32_t i = begin; i < end; ++i)
            ++seen[i];
        ++batches;
    }
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(batches, 200000);
    for (uint8_t count : seen)
        ASSERT_EQ(count, 1);
}

TEST(JobRanges, AFinishedRunStealsHalfOfAnotherRunsRest)
{
    StealingRanges r(1000, 10, -1, 3);
    int32_t begin = 0, end = 0;
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(GetWorkStealingRange(r.ranges, 0, begin, end));
    EXPECT_EQ(begin, 240);
    EXPECT_EQ(end, 250);
    // Run 1 still owns batches 25..49: run 0 takes batch 37 and keeps 38..49, run 1 keeps 25..36.
    ASSERT_TRUE(GetWorkStealingRange(r.ranges, 0, begin, end));
    EXPECT_EQ(begin, 370);
    EXPECT_EQ(end, 380);
    EXPECT_EQ(r.Word(1, 0), 25u | (37u << 16));
    EXPECT_EQ(r.Word(0, 0), 38u | (50u << 16));
}

TEST(JobRanges, RefusesRunsOutsideTheRecordAndClampsTheLastBatch)
{
    StealingRanges r(95, 10, -1, 3);
    int32_t begin = 5, end = 7;
    for (int32_t job : {-1, 4, 1 << 30})
    {
        EXPECT_FALSE(GetWorkStealingRange(r.ranges, job, begin, end));
        EXPECT_EQ(begin, 0);
        EXPECT_EQ(end, 0);
    }
    int32_t last = 0;
    while (GetWorkStealingRange(r.ranges, 3, begin, end))
        last = std::max(last, end);
    EXPECT_EQ(last, 95);
    JobRanges fixed{kJobRangesFixedPairs, 1, 1, 1, 1, nullptr, nullptr};
    EXPECT_FALSE(GetWorkStealingRange(fixed, 0, begin, end));
}

TEST(JobRanges, ConcurrentRunsCoverEveryIterationOnce)
{
    StealingRanges r(100000, 7, 8, 7);
    std::vector<std::atomic<int>> seen(100000);
    std::vector<std::thread> threads;
    for (int job = 0; job < 8; ++job)
        threads.emplace_back([&, job] {
            int32_t begin = 0, end = 0;
            while (GetWorkStealingRange(r.ranges, job, begin, end))
                for (int32_t i = begin; i < end; ++i)
                    seen[i].fetch_add(1, std::memory_order_relaxed);
        });
    for (std::thread& t : threads)
        t.join();
    for (std::atomic<int>& count : seen)
        ASSERT_EQ(count.load(), 1);
}
