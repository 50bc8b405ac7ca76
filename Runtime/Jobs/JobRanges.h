// JobRanges: the range record from which the runs of one parallel for take their iterations. Work-stealing
// parallel fors keep packed per-phase batch words here; parallel fors whose ranges are fixed in advance (the
// transform parallel for, whose ranges follow storage boundaries) keep one {begin, end} pair per run instead,
// marked by a batch size of kJobRangesFixedPairs.
#pragma once

#include <cstddef>
#include <cstdint>

static const int32_t kJobRangesFixedPairs = -1;
// Batches in one phase of a work-stealing record (16-bit batch numbers, two values kept free so that the one
// overshooting increment of a drained word never carries into its end field).
static const int32_t kJobRangesBatchesPerPhase = 65533;
// Each run's phase words start this many words apart at least; each run's current phase has a cache line.
static const int32_t kJobRangesMinPhaseStride = 16;
static const size_t kJobRangesPhaseLineSize = 64;

struct JobRanges
{
    int32_t batchSize;       // iterations per batch (at least 1), or kJobRangesFixedPairs
    int32_t jobCount;        // runs of the parallel for
    int32_t totalIterationCount;
    int32_t phaseCount;
    int32_t batchesPerPhase;
    int32_t* ranges;         // packed phase words, or jobCount {begin, end} pairs
    void* phases;            // per-run current phase (work stealing only)
};

// The iterations [begin, end) of run job in a record of fixed pairs; false (begin = end = 0) for another kind of
// record or a run outside the record.
inline bool GetJobRangePair(const JobRanges& ranges, int job, int& begin, int& end)
{
    begin = end = 0;
    if (ranges.batchSize != kJobRangesFixedPairs || ranges.ranges == nullptr || job < 0 || job >= ranges.jobCount)
        return false;
    begin = ranges.ranges[2 * job];
    end = ranges.ranges[2 * job + 1];
    return true;
}

// Sizes a work-stealing record for iterations (negative counts as 0) in batches of batchSize (below 1 counts as
// 1): jobCount -1 takes min(max(batches, 1), workerCount + 1). Leaves both array pointers null; the caller
// places GetJobRangesWordsSize and GetJobRangesPhasesSize bytes and then calls InitializeJobRanges.
void ComputeJobRanges(JobRanges& ranges, int32_t iterations, int32_t batchSize, int32_t jobCount, int32_t workerCount);
size_t GetJobRangesWordsSize(const JobRanges& ranges);
size_t GetJobRangesPhasesSize(const JobRanges& ranges);
// Splits every phase's batches evenly between the runs (the last run takes the rest); every run starts in phase 0.
void InitializeJobRanges(JobRanges& ranges);
// The next batch of run job as iterations [begin, end): its own batches first, then half of another run's
// remainder, then the next phase. False with begin = end = 0 when nothing is left or job is outside
// [0, job count). Safe from any thread, one caller per run index at a time.
bool GetWorkStealingRange(JobRanges& ranges, int32_t job, int32_t& begin, int32_t& end);
