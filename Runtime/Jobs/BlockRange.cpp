#include "Runtime/Jobs/BlockRange.h"

#include <cstring>

#include "Runtime/Jobs/JobQueue.h"

static inline int CeilDiv(int a, int b)
{
    return static_cast<int>((static_cast<int64_t>(a) + b - 1) / b);
}

static inline int Min3(int a, int b, int c)
{
    const int ab = a < b ? a : b;
    return ab < c ? ab : c;
}

int CalculateJobCountForWorkers(int iterations, int minIndicesPerJob, int workerCount)
{
    if (workerCount <= 0)
        workerCount = 1;
    if (iterations <= 0)
        return 0;
    const int minIndices = minIndicesPerJob < 1 ? 1 : minIndicesPerJob;
    return Min3(CeilDiv(iterations, minIndices), kMaxJobCountForBlockRanges, 2 * workerCount + 2);
}

int CalculateJobCount(int iterations, int minIndicesPerJob)
{
    const int workers = GetJobWorkerCount();
    if (workers == 0)
        return 1;
    return CalculateJobCountForWorkers(iterations, minIndicesPerJob, workers);
}

int CalculateJobCountWithMinIndices(int iterations, int minIndicesPerJob)
{
    const int workers = GetJobWorkerCount();
    if (workers == 0)
        return 0;
    int count = CalculateJobCountForWorkers(iterations, minIndicesPerJob, workers);
    if (count < 1)
        count = 1;
    return count < workers ? count : workers;
}

int ConfigureBlockRanges(BlockRange* ranges, int iterations, int jobCount)
{
    if (iterations <= 0)
        return 0;
    if (jobCount < 1)
        jobCount = 1;
    const int perRange = CeilDiv(iterations, jobCount);
    const int count = CeilDiv(iterations, perRange);
    for (int i = 0; i < count; ++i)
    {
        ranges[i].startIndex = i * perRange;
        ranges[i].rangeSize = perRange;
        ranges[i].rangesTotal = count;
    }
    ranges[count - 1].rangeSize = iterations - (count - 1) * perRange;
    return count;
}

int ConfigureBlockRangesWithMinIndices(BlockRange* ranges, int iterations, int minIndicesPerJob)
{
    if (iterations <= 0)
        return 0;
    return ConfigureBlockRanges(ranges, iterations, CalculateJobCount(iterations, minIndicesPerJob));
}

int GetBlockRangeEnd(const BlockRange* ranges, int count)
{
    for (int i = count - 1; i >= 0; --i)
    {
        if (ranges[i].rangeSize != 0)
            return ranges[i].startIndex + ranges[i].rangeSize;
    }
    return 0;
}

int StealBlockRangeIndex(BlockRange* ranges, int count, int after)
{
    for (int i = count - 1; i > after; --i)
    {
        if (ranges[i].rangeSize != 0)
        {
            --ranges[i].rangeSize;
            return ranges[i].startIndex + ranges[i].rangeSize;
        }
    }
    return -1;
}

size_t CompactBlockRangeResults(void* buffer, size_t elementSize, const BlockRange* ranges, const int* resultCounts,
                                int rangeCount)
{
    if (rangeCount <= 0)
        return 0;
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    size_t total = static_cast<size_t>(resultCounts[0]);
    for (int i = 1; i < rangeCount; ++i)
    {
        const size_t count = static_cast<size_t>(resultCounts[i]);
        if (count != 0)
            std::memmove(bytes + total * elementSize, bytes + static_cast<size_t>(ranges[i].startIndex) * elementSize,
                         count * elementSize);
        total += count;
    }
    return total;
}
