// Collects job groups and hands them to the main queue in one step (one enqueue of the whole chain and one
// wake-up pass) instead of one by one.
#pragma once

#include <cstdint>

#include "Runtime/Jobs/JobFence.h"

class JobBatchDispatcher
{
public:
    enum : int32_t
    {
        kBatchOnRequest = -1,   // kicks only on request (or when destroyed)
        kBatchWorkerCount = -2  // at construction: the worker count, at least 1
    };
    // flags bit 1: no default dependency.
    explicit JobBatchDispatcher(uint32_t flags = 0, int32_t batchSize = kBatchOnRequest);
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    void ScheduleJob(JobFence& out, JobFunc* function, void* userData, const JobFence& dependsOn = JobFence());
    void ScheduleJobForEach(JobFence& out, JobForEachFunc* function, void* userData, int iterationCount,
                            JobFunc* completion, const JobFence& dependsOn = JobFence());
    void KickJobs();

    bool HasPendingJobs() const { return m_FirstPending != nullptr; }
    int32_t GetPendingJobCount() const { return m_PendingJobs; }
    int32_t GetBatchSize() const { return m_BatchSize; }

private:
    void AddGroup(JobFence& out, JobGroup* group, int32_t jobCount);

    JobGroup* m_FirstPending = nullptr;
    JobGroup* m_LastPending = nullptr;
    JobFence m_DefaultDependency;
    int32_t m_BatchSize = kBatchOnRequest;
    int32_t m_PendingJobs = 0;
};
