// Work-stealing ranges of parallel fors: each run owns a word per phase {next batch (low 16 bits), end batch
// (high 16 bits)}; a run takes its own batches with one atomic add and steals half of another run's rest with
// one compare-and-swap.
#include "Runtime/Jobs/JobRanges.h"

#include <algorithm>
#include <atomic>

namespace
{
int32_t PhaseStride(const JobRanges& ranges)
{
    return std::max(ranges.phaseCount, kJobRangesMinPhaseStride);
}

uint32_t PackRange(uint32_t next, uint32_t end)
{
    return (next & 0xFFFFu) | (end << 16);
}

std::atomic_ref<uint32_t> RangeWord(JobRanges& ranges, int32_t job, int32_t phase)
{
    uint32_t* words = reinterpret_cast<uint32_t*>(ranges.ranges);
    return std::atomic_ref<uint32_t>(words[static_cast<size_t>(job) * PhaseStride(ranges) + phase]);
}

std::atomic_ref<int32_t> CurrentPhase(JobRanges& ranges, int32_t job)
{
    char* line = static_cast<char*>(ranges.phases) + static_cast<size_t>(job) * kJobRangesPhaseLineSize;
    return std::atomic_ref<int32_t>(*reinterpret_cast<int32_t*>(line));
}

// Batch x of phase p as iterations, summed in 64 bits and clamped to the total.
void BatchToIterations(const JobRanges& ranges, int32_t phase, uint32_t batch, int32_t& begin, int32_t& end)
{
    const int64_t total = ranges.totalIterationCount;
    const int64_t first = (static_cast<int64_t>(batch) + static_cast<int64_t>(phase) * ranges.batchesPerPhase) *
                          ranges.batchSize;
    const int64_t last = std::min(total, first + ranges.batchSize);
    begin = static_cast<int32_t>(std::min(first, total));
    end = static_cast<int32_t>(std::max(last, static_cast<int64_t>(begin)));
}

bool TrySteal(JobRanges& ranges, int32_t job, int32_t phase, uint32_t& stolen)
{
    for (int32_t step = 1; step < ranges.jobCount; ++step)
    {
        const int32_t victim = (job + step) % ranges.jobCount;
        std::atomic_ref<uint32_t> word = RangeWord(ranges, victim, phase);
        uint32_t value = word.load(std::memory_order_acquire);
        for (;;)
        {
            const uint32_t next = value & 0xFFFFu;
            const uint32_t end = value >> 16;
            if (next >= end)
                break;
            const uint32_t mid = next + (end - next) / 2;
            if (word.compare_exchange_weak(value, PackRange(next, mid), std::memory_order_acq_rel))
            {
                stolen = mid;
                RangeWord(ranges, job, phase).store(PackRange(mid + 1, end), std::memory_order_release);
                return true;
            }
        }
    }
    return false;
}
} // namespace

void ComputeJobRanges(JobRanges& ranges, int32_t iterations, int32_t batchSize, int32_t jobCount, int32_t workerCount)
{
    const int64_t n = std::max<int32_t>(iterations, 0);
    const int64_t b = std::max<int32_t>(batchSize, 1);
    const int64_t batches = (n + b - 1) / b;
    if (jobCount < 0)
        jobCount = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(batches, 1), std::max(workerCount, 0) + 1));
    ranges.batchSize = static_cast<int32_t>(b);
    ranges.jobCount = std::max(jobCount, 1);
    ranges.totalIterationCount = static_cast<int32_t>(n);
    ranges.batchesPerPhase = kJobRangesBatchesPerPhase;
    ranges.phaseCount = static_cast<int32_t>(std::max<int64_t>(1, (batches + kJobRangesBatchesPerPhase - 1) /
                                                                       kJobRangesBatchesPerPhase));
    ranges.ranges = nullptr;
    ranges.phases = nullptr;
}

size_t GetJobRangesWordsSize(const JobRanges& ranges)
{
    return static_cast<size_t>(ranges.jobCount) * PhaseStride(ranges) * sizeof(uint32_t);
}

size_t GetJobRangesPhasesSize(const JobRanges& ranges)
{
    return static_cast<size_t>(ranges.jobCount) * kJobRangesPhaseLineSize;
}

void InitializeJobRanges(JobRanges& ranges)
{
    const int64_t batches =
        (static_cast<int64_t>(ranges.totalIterationCount) + ranges.batchSize - 1) / ranges.batchSize;
    const int32_t jobs = ranges.jobCount;
    for (int32_t phase = 0; phase < ranges.phaseCount; ++phase)
    {
        const int64_t left = batches - static_cast<int64_t>(phase) * ranges.batchesPerPhase;
        const uint32_t inPhase = static_cast<uint32_t>(std::clamp<int64_t>(left, 0, ranges.batchesPerPhase));
        const uint32_t share = inPhase / static_cast<uint32_t>(jobs);
        for (int32_t job = 0; job < jobs; ++job)
        {
            const uint32_t first = static_cast<uint32_t>(job) * share;
            const uint32_t last = job == jobs - 1 ? inPhase : first + share;
            RangeWord(ranges, job, phase).store(PackRange(first, last), std::memory_order_relaxed);
        }
    }
    for (int32_t job = 0; job < jobs; ++job)
        CurrentPhase(ranges, job).store(0, std::memory_order_relaxed);
}

bool GetWorkStealingRange(JobRanges& ranges, int32_t job, int32_t& begin, int32_t& end)
{
    begin = end = 0;
    if (ranges.batchSize < 1 || ranges.ranges == nullptr || ranges.phases == nullptr || job < 0 ||
        job >= ranges.jobCount)
        return false;
    std::atomic_ref<int32_t> phaseRef = CurrentPhase(ranges, job);
    for (int32_t phase = phaseRef.load(std::memory_order_relaxed); phase < ranges.phaseCount;)
    {
        const uint32_t old = RangeWord(ranges, job, phase).fetch_add(1, std::memory_order_acq_rel);
        if ((old & 0xFFFFu) < (old >> 16))
        {
            BatchToIterations(ranges, phase, old & 0xFFFFu, begin, end);
            return true;
        }
        uint32_t stolen = 0;
        if (TrySteal(ranges, job, phase, stolen))
        {
            BatchToIterations(ranges, phase, stolen, begin, end);
            return true;
        }
        ++phase;
        phaseRef.store(phase, std::memory_order_relaxed);
    }
    return false;
}
