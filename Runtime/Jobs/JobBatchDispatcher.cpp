#include "Runtime/Jobs/JobBatchDispatcher.h"

#include "Runtime/Jobs/JobQueue.h"

JobBatchDispatcher::JobBatchDispatcher(uint32_t flags, int32_t batchSize) : m_BatchSize(batchSize)
{
    if (!(flags & kScheduleNoDefaultDependency) && IsJobQueueCreated())
        m_DefaultDependency = GetJobQueue().GetDefaultDependency();
    if (batchSize == kBatchWorkerCount)
    {
        const int workers = GetJobWorkerCount();
        m_BatchSize = workers > 1 ? workers : 1;
    }
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::AddGroup(JobFence& out, JobGroup* group, int32_t jobCount)
{
    if (group->jobCount == 0)
    {
        // Nothing to run: hand it straight back (a cleared fence).
        out = GetJobQueue().ScheduleGroup(group, kScheduleDeferred);
        return;
    }
    group->scheduleMode = kScheduleDeferred;
    group->count.fetch_or(kJobGroupHeld);
    StoreNodeData(group->poolNode, 0, group);
    StoreNextNode(group->poolNode, nullptr);
    if (m_LastPending != nullptr)
        StoreNextNode(m_LastPending->poolNode, group->poolNode);
    else
        m_FirstPending = group;
    m_LastPending = group;
    out = JobFence(group, group->LoadTag() + 2);
    m_PendingJobs += jobCount;
    if (m_BatchSize != kBatchOnRequest && m_PendingJobs >= m_BatchSize)
        KickJobs();
}

void JobBatchDispatcher::ScheduleJob(JobFence& out, JobFunc* function, void* userData, const JobFence& dependsOn)
{
    SyncFence(out);
    const JobFence dependency = dependsOn.IsSet() ? dependsOn : m_DefaultDependency;
    AddGroup(out, GetJobQueue().CreateSingleJobGroup(function, userData, dependency), 1);
}

void JobBatchDispatcher::ScheduleJobForEach(JobFence& out, JobForEachFunc* function, void* userData,
                                            int iterationCount, JobFunc* completion, const JobFence& dependsOn)
{
    SyncFence(out);
    const JobFence dependency = dependsOn.IsSet() ? dependsOn : m_DefaultDependency;
    const uint32_t count = iterationCount > 0 ? static_cast<uint32_t>(iterationCount) : 0;
    AddGroup(out, GetJobQueue().CreateJobGroupForEach(function, userData, count, completion, dependency),
             static_cast<int32_t>(count));
}

void JobBatchDispatcher::KickJobs()
{
    if (m_FirstPending == nullptr || m_PendingJobs <= 0)
        return;
    GetJobQueue().ScheduleGroupChain(m_FirstPending, m_LastPending);
    m_FirstPending = m_LastPending = nullptr;
    m_PendingJobs = 0;
}
