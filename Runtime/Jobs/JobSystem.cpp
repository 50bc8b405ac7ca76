#include "Runtime/Jobs/JobSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"

static JobBatchDispatcher* s_GlobalDispatcher = nullptr;

void CreateJobSystem(int workerCount)
{
    CreateJobQueue(kJobSystemGroupName, kJobWorkerThreadName, workerCount);
    CreateBackgroundJobQueue();
    if (s_GlobalDispatcher == nullptr)
        s_GlobalDispatcher = TOLVO_NEW(JobBatchDispatcher, kMemJobScheduler)(0, JobBatchDispatcher::kBatchOnRequest);
}

void ShutdownJobWorkers()
{
    // Background work drains while the main workers still run, so a background job that schedules or waits on
    // main-queue work is served; then the main workers stop, leaving their queue (and the pools) intact.
    if (BackgroundJobQueue* background = GetBackgroundJobQueuePtr())
        background->Shutdown();
    if (IsJobQueueCreated())
        GetJobQueue().Shutdown(JobQueue::kQuitImmediately);
}

void DestroyJobSystem()
{
    if (s_GlobalDispatcher != nullptr)
    {
        if (IsJobQueueCreated())
            s_GlobalDispatcher->KickJobs();
        TOLVO_DELETE(s_GlobalDispatcher, kMemJobScheduler);
        s_GlobalDispatcher = nullptr;
    }
    DestroyBackgroundJobQueue();
    DestroyJobQueue();
}

JobBatchDispatcher* GetGlobalJobBatchDispatcher()
{
    return s_GlobalDispatcher;
}
