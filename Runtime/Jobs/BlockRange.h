// Cutting a loop of n items into jobs: how many jobs, the block ranges themselves, stealing from them, and
// compacting per-range results afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

struct BlockRange
{
    int startIndex;
    int rangeSize;
    int rangesTotal; // the number of ranges produced by the same call, in every record
};

// Largest number of ranges the job-count functions ask for.
static const int kMaxJobCountForBlockRanges = 16;

// Min indices per job below 1 counts as 1; 0 (or negative) iterations give 0 jobs where a count is computed.
int CalculateJobCount(int iterations, int minIndicesPerJob);
int CalculateJobCountForWorkers(int iterations, int minIndicesPerJob, int workerCount);
int CalculateJobCountWithMinIndices(int iterations, int minIndicesPerJob);

// Fill ranges (at least kMaxJobCountForBlockRanges / jobCount records) and return the range count; 0 iterations
// give 0 ranges.
int ConfigureBlockRangesWithMinIndices(BlockRange* ranges, int iterations, int minIndicesPerJob);
int ConfigureBlockRanges(BlockRange* ranges, int iterations, int jobCount);
int GetBlockRangeEnd(const BlockRange* ranges, int count);
// Takes the last element of the last non-empty range after index after; -1 when none. One thread at a time.
int StealBlockRangeIndex(BlockRange* ranges, int count, int after);
// Moves every range's results (resultCounts[i] elements at the range's start) down behind the previous ones.
size_t CompactBlockRangeResults(void* buffer, size_t elementSize, const BlockRange* ranges, const int* resultCounts,
                                int rangeCount);

// Spreads variable-length sources over jobs of itemsPerJob items each (used to cut many lists into a fixed
// number of jobs). The caller keeps the state; its job headers array must hold every job that is started.
struct SourceJobHeader
{
    int firstRangeIndex;
    int rangeCount;
    int reserved;
};
struct SourceRange
{
    int startIndex;
    int rangeSize;
    int reserved;
};
struct SourcePartitionState
{
    int jobIndex;
    int itemsInJob;
    int nextSourceIndex;
    SourceJobHeader* jobs;
    int itemsPerJob;
};
struct PartitionResult
{
    int firstRange;
    int rangeCount;
};

// RangeArray / IndexArray: growable arrays of SourceRange / int with size() and push_back().
template <class RangeArray, class IndexArray>
PartitionResult PartitionSourceIntoJobs(SourcePartitionState& state, int itemCount, RangeArray& ranges,
                                        IndexArray& sourceIndices)
{
    PartitionResult result{static_cast<int>(ranges.size()), 0};
    const int perJob = state.itemsPerJob < 1 ? 1 : state.itemsPerJob;
    int placed = 0;
    while (placed < itemCount)
    {
        if (state.itemsInJob >= perJob)
        {
            ++state.jobIndex;
            state.itemsInJob = 0;
            state.jobs[state.jobIndex] = SourceJobHeader{static_cast<int>(ranges.size()), 0, 0};
        }
        const int room = perJob - state.itemsInJob;
        const int left = itemCount - placed;
        const int size = room < left ? room : left;
        ranges.push_back(SourceRange{placed, size, 0});
        sourceIndices.push_back(state.nextSourceIndex);
        state.jobs[state.jobIndex].rangeCount += 1;
        state.itemsInJob += size;
        placed += size;
        ++result.rangeCount;
    }
    ++state.nextSourceIndex;
    return result;
}
