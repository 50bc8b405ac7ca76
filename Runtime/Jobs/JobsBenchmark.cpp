// Job-system overhead against oneTBB and a plain mutex-and-condition-variable pool: empty-job throughput,
// schedule-to-SyncFence round trip, parallel-for scaling over worker counts, and wake-up latency.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/Thread.h"

#define TBB_PREVIEW_GLOBAL_CONTROL 1
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

namespace
{
const int kDefaultWorkers = 14;
const int kJobsPerBatch = 1000;

// ----- the engine's job system, kept alive across benchmarks with the same worker count -----
int s_EngineWorkers = -1;
void UseEngineWorkers(int workers)
{
    if (s_EngineWorkers == workers)
        return;
    if (s_EngineWorkers >= 0)
    {
        ShutdownJobWorkers();
        DestroyJobSystem();
    }
    CreateJobSystem(workers);
    s_EngineWorkers = workers;
}

// ----- a plain pool: one mutex, one condition variable, a deque of std::function -----
class PlainPool
{
public:
    explicit PlainPool(int workers)
    {
        for (int i = 0; i < workers; ++i)
            m_Threads.emplace_back([this] { Loop(); });
    }
    ~PlainPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Ready.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }
    void Submit(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Jobs.push_back(std::move(job));
            ++m_Outstanding;
        }
        m_Ready.notify_one();
    }
    void WaitAll()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [this] { return m_Outstanding == 0; });
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Ready.wait(lock, [this] { return m_Quit || !m_Jobs.empty(); });
            if (m_Quit)
                return;
            std::function<void()> job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
            if (--m_Outstanding == 0)
                m_Done.notify_all();
        }
    }
    std::mutex m_Mutex;
    std::condition_variable m_Ready;
    std::condition_variable m_Done;
    std::deque<std::function<void()>> m_Jobs;
    int m_Outstanding = 0;
    bool m_Quit = false;
    std::vector<std::thread> m_Threads;
};

void EmptyJob(void*)
{
}
void EmptyIndexedJob(void*, unsigned)
{
}

// ===== empty-job throughput: 1000 empty jobs per iteration =====

void BM_Engine_EmptyJobs_ParallelFor(benchmark::State& state)
{
    UseEngineWorkers(kDefaultWorkers);
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &EmptyIndexedJob, nullptr, kJobsPerBatch, nullptr, kScheduleImmediate);
        SyncFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kJobsPerBatch);
}
BENCHMARK(BM_Engine_EmptyJobs_ParallelFor)->UseRealTime();

void BM_Engine_EmptyJobs_SingleGroups(benchmark::State& state)
{
    UseEngineWorkers(kDefaultWorkers);
    std::vector<JobFence> fences(kJobsPerBatch);
    for (auto _ : state)
    {
        for (JobFence& fence : fences)
            ScheduleJob(fence, &EmptyJob, nullptr, kScheduleImmediate);
        SyncFences(fences.data(), kJobsPerBatch);
        for (JobFence& fence : fences)
            fence.Clear();
    }
    state.SetItemsProcessed(state.iterations() * kJobsPerBatch);
}
BENCHMARK(BM_Engine_EmptyJobs_SingleGroups)->UseRealTime();

void BM_TBB_EmptyJobs_TaskGroup(benchmark::State& state)
{
    tbb::task_arena arena(kDefaultWorkers + 1);
    arena.execute([&] {
        for (auto _ : state)
        {
            tbb::task_group group;
            for (int i = 0; i < kJobsPerBatch; ++i)
                group.run([] {});
            group.wait();
        }
    });
    state.SetItemsProcessed(state.iterations() * kJobsPerBatch);
}
BENCHMARK(BM_TBB_EmptyJobs_TaskGroup)->UseRealTime();

void BM_TBB_EmptyJobs_ParallelFor(benchmark::State& state)
{
    tbb::task_arena arena(kDefaultWorkers + 1);
    arena.execute([&] {
        for (auto _ : state)
            tbb::parallel_for(tbb::blocked_range<int>(0, kJobsPerBatch, 1), [](const tbb::blocked_range<int>&) {},
                              tbb::simple_partitioner());
    });
    state.SetItemsProcessed(state.iterations() * kJobsPerBatch);
}
BENCHMARK(BM_TBB_EmptyJobs_ParallelFor)->UseRealTime();

void BM_PlainPool_EmptyJobs(benchmark::State& state)
{
    PlainPool pool(kDefaultWorkers);
    for (auto _ : state)
    {
        for (int i = 0; i < kJobsPerBatch; ++i)
            pool.Submit([] {});
        pool.WaitAll();
    }
    state.SetItemsProcessed(state.iterations() * kJobsPerBatch);
}
BENCHMARK(BM_PlainPool_EmptyJobs)->UseRealTime();

// ===== round trip: schedule one job and wait for it =====

void BM_Engine_RoundTrip(benchmark::State& state)
{
    UseEngineWorkers(kDefaultWorkers);
    const uint32_t flags = static_cast<uint32_t>(state.range(0));
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJob(fence, &EmptyJob, nullptr, flags);
        SyncFence(fence);
    }
}
BENCHMARK(BM_Engine_RoundTrip)->Arg(kScheduleImmediate)->Arg(kScheduleDeferred)->UseRealTime();

void BM_TBB_RoundTrip(benchmark::State& state)
{
    tbb::task_arena arena(kDefaultWorkers + 1);
    arena.execute([&] {
        tbb::task_group group;
        for (auto _ : state)
        {
            group.run([] {});
            group.wait();
        }
    });
}
BENCHMARK(BM_TBB_RoundTrip)->UseRealTime();

void BM_PlainPool_RoundTrip(benchmark::State& state)
{
    PlainPool pool(kDefaultWorkers);
    for (auto _ : state)
    {
        pool.Submit([] {});
        pool.WaitAll();
    }
}
BENCHMARK(BM_PlainPool_RoundTrip)->UseRealTime();

// ===== parallel-for scaling: a fixed compute loop cut into block ranges, 1 to 14 workers =====

const int kScalingItems = 1 << 18;
std::vector<float> s_Data(kScalingItems, 1.5f);

inline float Work(int begin, int end)
{
    float sum = 0.0f;
    for (int i = begin; i < end; ++i)
        sum += std::sqrt(s_Data[i] * static_cast<float>(i));
    return sum;
}

struct RangeJob
{
    BlockRange ranges[kMaxJobCountForBlockRanges];
    float results[kMaxJobCountForBlockRanges];
    static void Run(void* data, unsigned index)
    {
        RangeJob* job = static_cast<RangeJob*>(data);
        const BlockRange& range = job->ranges[index];
        job->results[index] = Work(range.startIndex, range.startIndex + range.rangeSize);
    }
};

void BM_Engine_ParallelForScaling(benchmark::State& state)
{
    const int workers = static_cast<int>(state.range(0));
    UseEngineWorkers(workers);
    RangeJob job;
    for (auto _ : state)
    {
        const int count = ConfigureBlockRangesWithMinIndices(job.ranges, kScalingItems, 1024);
        JobFence fence;
        ScheduleJobForEach(fence, &RangeJob::Run, &job, count, nullptr, kScheduleImmediate);
        SyncFence(fence);
        benchmark::DoNotOptimize(job.results[0]);
    }
    state.SetItemsProcessed(state.iterations() * kScalingItems);
}
BENCHMARK(BM_Engine_ParallelForScaling)->DenseRange(1, 14, 1)->UseRealTime();

void BM_TBB_ParallelForScaling(benchmark::State& state)
{
    const int workers = static_cast<int>(state.range(0));
    // The engine's waiting thread also runs jobs, so the arena has workers + 1 slots (the caller included).
    tbb::task_arena arena(workers + 1);
    arena.execute([&] {
        for (auto _ : state)
        {
            float total = 0.0f;
            std::atomic<int> chunks{0};
            tbb::parallel_for(tbb::blocked_range<int>(0, kScalingItems, 1024), [&](const tbb::blocked_range<int>& r) {
                benchmark::DoNotOptimize(Work(r.begin(), r.end()));
                chunks.fetch_add(1, std::memory_order_relaxed);
            });
            benchmark::DoNotOptimize(total);
        }
    });
    state.SetItemsProcessed(state.iterations() * kScalingItems);
}
BENCHMARK(BM_TBB_ParallelForScaling)->DenseRange(1, 14, 1)->UseRealTime();

// ===== wake latency: workers idle long enough to sleep, then one job; time from schedule to job start =====

using Clock = std::chrono::steady_clock;
struct WakeProbe
{
    std::atomic<int64_t> started{0};
    static void Run(void* data)
    {
        static_cast<WakeProbe*>(data)->started = Clock::now().time_since_epoch().count();
    }
};

void BM_Engine_WakeLatency(benchmark::State& state)
{
    UseEngineWorkers(kDefaultWorkers);
    WakeProbe probe;
    for (auto _ : state)
    {
        Thread::Sleep(0.002); // every worker gives up spinning and sleeps
        probe.started = 0;
        const int64_t scheduled = Clock::now().time_since_epoch().count();
        ScheduleJobWithoutFence(&WakeProbe::Run, &probe, kScheduleImmediate);
        while (probe.started.load() == 0)
            CpuPause();
        state.SetIterationTime(std::chrono::duration<double>(Clock::duration(probe.started.load() - scheduled)).count());
    }
}
BENCHMARK(BM_Engine_WakeLatency)->UseManualTime()->Iterations(300);

void BM_TBB_WakeLatency(benchmark::State& state)
{
    tbb::task_arena arena(kDefaultWorkers + 1);
    WakeProbe probe;
    arena.execute([&] {
        tbb::task_group group;
        for (auto _ : state)
        {
            Thread::Sleep(0.002);
            probe.started = 0;
            const int64_t scheduled = Clock::now().time_since_epoch().count();
            // Enqueue from outside the arena's work loop so a worker (not the caller) has to wake and take it.
            arena.enqueue([&] { WakeProbe::Run(&probe); });
            while (probe.started.load() == 0)
                CpuPause();
            state.SetIterationTime(
                std::chrono::duration<double>(Clock::duration(probe.started.load() - scheduled)).count());
        }
    });
}
BENCHMARK(BM_TBB_WakeLatency)->UseManualTime()->Iterations(300);

void BM_PlainPool_WakeLatency(benchmark::State& state)
{
    PlainPool pool(kDefaultWorkers);
    WakeProbe probe;
    for (auto _ : state)
    {
        Thread::Sleep(0.002);
        probe.started = 0;
        const int64_t scheduled = Clock::now().time_since_epoch().count();
        pool.Submit([&] { WakeProbe::Run(&probe); });
        while (probe.started.load() == 0)
            CpuPause();
        state.SetIterationTime(std::chrono::duration<double>(Clock::duration(probe.started.load() - scheduled)).count());
        pool.WaitAll();
    }
}
BENCHMARK(BM_PlainPool_WakeLatency)->UseManualTime()->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_EngineWorkers >= 0)
    {
        ShutdownJobWorkers();
        DestroyJobSystem();
    }
    return 0;
}
