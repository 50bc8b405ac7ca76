#include "Runtime/Jobs/JobFence.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"

// Flags without bit 1 take the main queue's default dependency when no dependency is given.
static JobFence ResolveDependency(const JobFence* dependsOn, uint32_t flags)
{
    if (dependsOn != nullptr && dependsOn->IsSet())
        return *dependsOn;
    if (flags & kScheduleNoDefaultDependency)
        return JobFence();
    return GetJobQueue().GetDefaultDependency();
}

static int ModeFromFlags(uint32_t flags)
{
    return static_cast<int>(flags & ~static_cast<uint32_t>(kScheduleNoDefaultDependency));
}

void SyncFence(JobFence& fence)
{
    if (!fence.IsSet())
        return;
    GetJobQueue().WaitForJobGroup(fence.group, fence.version);
    fence.Clear();
}

void WaitForFence(const JobFence& fence)
{
    if (!fence.IsSet())
        return;
    GetJobQueue().WaitForJobGroup(fence.group, fence.version);
}

void SyncFences(JobFence* fences, int count)
{
    if (count <= 0)
        return;
    JobFence combined = GetJobQueue().ScheduleCombinedGroup(nullptr, nullptr, fences, count);
    SyncFence(combined);
}

bool IsFenceDone(const JobFence& fence)
{
    return JobQueue::IsDone(fence);
}

void ScheduleJob(JobFence& out, JobFunc* function, void* userData, uint32_t flags)
{
    ScheduleJobDepends(out, function, userData, JobFence(), flags);
}

void ScheduleJobWithoutFence(JobFunc* function, void* userData, uint32_t flags)
{
    JobQueue& queue = GetJobQueue();
    queue.ScheduleJobInternal(function, userData, ResolveDependency(nullptr, flags), ModeFromFlags(flags));
}

void ScheduleJobDepends(JobFence& out, JobFunc* function, void* userData, const JobFence& dependsOn, uint32_t flags)
{
    SyncFence(out);
    JobQueue& queue = GetJobQueue();
    out = queue.ScheduleJobInternal(function, userData, ResolveDependency(&dependsOn, flags), ModeFromFlags(flags));
}

void ScheduleJobList(JobFence& out, const JobListEntry* jobs, int count, uint32_t flags)
{
    ScheduleJobListDepends(out, jobs, count, JobFence(), flags);
}

void ScheduleJobListDepends(JobFence& out, const JobListEntry* jobs, int count, const JobFence& dependsOn,
                            uint32_t flags)
{
    if (count <= 0)
        return;
    SyncFence(out);
    JobQueue& queue = GetJobQueue();
    JobGroup* group = queue.CreateJobGroup(static_cast<uint32_t>(count), ResolveDependency(&dependsOn, flags));
    int i = 0;
    for (JobInfo* job = static_cast<JobInfo*>(group->state.LoadPointer()); job != nullptr; job = job->Next(), ++i)
    {
        job->function = reinterpret_cast<void*>(jobs[i].function);
        job->userData = jobs[i].userData;
        job->indexWord = kJobListOrForEach;
    }
    out = queue.ScheduleGroup(group, ModeFromFlags(flags));
}

void ScheduleJobForEach(JobFence& out, JobForEachFunc* function, void* userData, int iterationCount,
                        JobFunc* completion, uint32_t flags)
{
    ScheduleJobForEachDepends(out, function, userData, iterationCount, completion, JobFence(), flags);
}

void ScheduleJobForEachDepends(JobFence& out, JobForEachFunc* function, void* userData, int iterationCount,
                               JobFunc* completion, const JobFence& dependsOn, uint32_t flags)
{
    SyncFence(out);
    const uint32_t count = iterationCount > 0 ? static_cast<uint32_t>(iterationCount) : 0;
    out = GetJobQueue().ScheduleJobForEachInternal(function, userData, count, completion,
                                                   ResolveDependency(&dependsOn, flags), ModeFromFlags(flags));
}

void CombineDependencies(JobFence& out, JobBatchDispatcher& dispatcher, const JobFence* fences, int count)
{
    if (count <= 0)
    {
        out.Clear();
        return;
    }
    bool allSame = true;
    for (int i = 1; i < count && allSame; ++i)
        allSame = fences[i] == fences[0];
    if (allSame)
    {
        out = fences[0];
        return;
    }
    // Never combine over a group that nobody has handed to the queue yet.
    dispatcher.KickJobs();
    out = GetJobQueue().ScheduleCombinedGroup(nullptr, nullptr, fences, count);
}
