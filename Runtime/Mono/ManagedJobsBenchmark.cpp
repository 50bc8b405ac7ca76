// A managed parallel for of 1,000,000 iterations with an empty body in batches of 64, run through its
// delegate on the job workers, against the same job run at once on the calling thread, and against the
// native parallel for over the same count (one block range per job, the loop body empty).
#include <benchmark/benchmark.h>

#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedJobs.h"
#include "Runtime/Mono/MonoRuntimeTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
const int32_t kIterations = 1000000;
const int32_t kBatch = 64;

bool GetWorkStealingRangeCall(JobRanges* ranges, int32_t jobIndex, int32_t* begin, int32_t* end)
{
    return GetWorkStealingRange(*ranges, jobIndex, *begin, *end);
}
void RecordRangeCall(int32_t, int32_t)
{
}

JobReflectionData* EmptyJob()
{
    static JobReflectionData* s_Job = nullptr;
    if (s_Job != nullptr)
        return s_Job;
    CreateJobSystem();
    RegisterInternalCall("TolvoTests.JobEntries::GetWorkStealingRange",
                         reinterpret_cast<const void*>(&GetWorkStealingRangeCall));
    RegisterInternalCall("TolvoTests.JobEntries::RecordRange", reinterpret_cast<const void*>(&RecordRangeCall));
    ManagedClass* jobClass = FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "CountJob");
    ManagedObject* entry =
        ManagedInvocation(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "JobEntries",
                                                      "EmptyEntry"))
            .InvokeObject();
    ManagedObject* delegates[kJobEntryVariantCount] = {entry, nullptr, nullptr};
    CoreString error;
    s_Job = CreateJobReflectionData(MonoGetSystemTypeObject(jobClass), MonoGetSystemTypeObject(jobClass), true,
                                    delegates, error);
    return s_Job;
}

void RunManaged(benchmark::State& state, int32_t mode)
{
    JobReflectionData* job = EmptyJob();
    if (job == nullptr)
    {
        state.SkipWithError("the job type was refused");
        return;
    }
    unsigned char data[64] = {};
    for (auto _ : state)
    {
        JobFence fence = ScheduleManagedJobParallelFor(JobScheduleParameters{JobFence(), mode, job, data}, kIterations,
                                                       kBatch);
        ScheduleBatchedJobsAndComplete(fence);
    }
    state.SetItemsProcessed(state.iterations() * kIterations);
}

void BM_ManagedParallelFor_Workers(benchmark::State& state)
{
    RunManaged(state, kManagedJobBatched);
}
void BM_ManagedParallelFor_RunNow(benchmark::State& state)
{
    RunManaged(state, kManagedJobRunNow);
}

struct NativeFor
{
    BlockRange ranges[kMaxJobCountForBlockRanges];
};
void NativeRange(void* userData, unsigned index)
{
    const BlockRange& range = static_cast<NativeFor*>(userData)->ranges[index];
    for (int i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
        benchmark::DoNotOptimize(i);
}

void BM_NativeParallelFor(benchmark::State& state)
{
    EmptyJob(); // the same job system
    NativeFor work;
    const int jobs = ConfigureBlockRanges(work.ranges, kIterations,
                                          std::min(GetJobQueue().GetWorkerCount() + 1, kMaxJobCountForBlockRanges));
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &NativeRange, &work, jobs, nullptr, kScheduleImmediate);
        SyncFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kIterations);
}

BENCHMARK(BM_ManagedParallelFor_Workers)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ManagedParallelFor_RunNow)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeParallelFor)->UseRealTime()->Unit(benchmark::kMicrosecond);
} // namespace
