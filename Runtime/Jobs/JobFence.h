// JobFence, the handle of scheduled work, and the calls through which the engine schedules jobs on the main job
// queue, tests and waits on fences, and folds several fences into one.
#pragma once

#include <cstdint>

struct JobGroup;
class JobBatchDispatcher;

typedef void JobFunc(void* userData);
typedef void JobForEachFunc(void* userData, unsigned index);

// {group, version}: done when the group is null or the group's tag has moved past the version (a recycled
// group keeps counting up, so old fences stay done). A cleared fence is {null, 0}.
struct JobFence
{
    JobGroup* group = nullptr;
    uint32_t version = 0;

    JobFence() = default;
    JobFence(JobGroup* g, uint32_t v) : group(g), version(v) {}
    bool IsSet() const { return group != nullptr; }
    void Clear() { group = nullptr; version = 0; }
    bool operator==(const JobFence& other) const { return group == other.group && version == other.version; }
};

// Schedule flags: bit 0 releases the group to the workers at once (otherwise it is deferred); bit 1 drops the
// default dependency.
enum JobScheduleFlags : uint32_t
{
    kScheduleDeferred = 0,
    kScheduleImmediate = 1,
    kScheduleNoDefaultDependency = 2
};

struct JobListEntry
{
    JobFunc* function;
    void* userData;
};

// Waits (running ready jobs meanwhile) and clears the fence.
void SyncFence(JobFence& fence);
// The same wait; the fence stays set.
void WaitForFence(const JobFence& fence);
void SyncFences(JobFence* fences, int count);
// Never blocks and never runs jobs.
bool IsFenceDone(const JobFence& fence);

// Every call that takes an out fence first waits for what out still refers to.
void ScheduleJob(JobFence& out, JobFunc* function, void* userData, uint32_t flags = kScheduleDeferred);
void ScheduleJobWithoutFence(JobFunc* function, void* userData, uint32_t flags = kScheduleDeferred);
void ScheduleJobDepends(JobFence& out, JobFunc* function, void* userData, const JobFence& dependsOn,
                        uint32_t flags = kScheduleDeferred);
// count 0 leaves out unchanged.
void ScheduleJobList(JobFence& out, const JobListEntry* jobs, int count, uint32_t flags = kScheduleDeferred);
void ScheduleJobListDepends(JobFence& out, const JobListEntry* jobs, int count, const JobFence& dependsOn,
                            uint32_t flags = kScheduleDeferred);
void ScheduleJobForEach(JobFence& out, JobForEachFunc* function, void* userData, int iterationCount,
                        JobFunc* completion, uint32_t flags = kScheduleDeferred);
void ScheduleJobForEachDepends(JobFence& out, JobForEachFunc* function, void* userData, int iterationCount,
                               JobFunc* completion, const JobFence& dependsOn, uint32_t flags = kScheduleDeferred);

void CombineDependencies(JobFence& out, JobBatchDispatcher& dispatcher, const JobFence* fences, int count);
