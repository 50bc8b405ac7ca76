// JobRanges: the range record from which the runs of one parallel for take their iterations. Work-stealing
// parallel fors keep packed per-phase batch words here; parallel fors whose ranges are fixed in advance (the
// transform parallel for, whose ranges follow storage boundaries) keep one {begin, end} pair per run instead,
// marked by a batch size of kJobRangesFixedPairs.
#pragma once

#include <cstdint>

static const int32_t kJobRangesFixedPairs = -1;
// Batches in one phase of a work-stealing record (16-bit batch numbers, two values kept free).
static const int32_t kJobRangesBatchesPerPhase = 65533;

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
