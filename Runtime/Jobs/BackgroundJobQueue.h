// Long or blocking work on a pool of its own ("BackgroundWorker"), and callbacks carried back to the main
// thread, which runs them once per frame.
#pragma once

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Jobs/JobFence.h"

class JobQueue;
class LockFreeQueue;
class LockFreeStack;

extern const char* const kBackgroundWorkerName; // "BackgroundWorker" (group and threads)
static const int kBackgroundWorkerCount = 16;
static const unsigned kBackgroundWorkerTempAllocatorSize = 0x8000;

typedef void MainThreadJobFunc(void* userData);

class alignas(16) BackgroundJobQueue
{
public:
    explicit BackgroundJobQueue(MemoryLabel label = kMemThread, int workerCount = kBackgroundWorkerCount);
    // Finishes queued background work, drops main-thread jobs that never ran, frees every node.
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // One deferred job on the background pool (dependsOn: none when its group is null).
    JobFence ScheduleJob(JobFunc* function, void* userData, const JobFence& dependsOn = JobFence());
    bool IsJobDone(const JobFence& fence) const;
    // Waits for a background fence (the waiter runs background jobs meanwhile).
    void WaitForJob(const JobFence& fence);

    // Any thread; allocates only when no spare node is left.
    void ScheduleMainThreadJob(MainThreadJobFunc* callback, void* userData);
    // Main thread: runs every queued main-thread job, including those queued while it runs.
    void ExecuteMainThreadJobs();

    // Workers finish all queued background work first (mode 2). No new work may be scheduled afterwards.
    void Shutdown();

    JobQueue& GetJobQueue() { return *m_JobQueue; }

private:
    JobQueue* m_JobQueue = nullptr;
    LockFreeQueue* m_MainThreadQueue = nullptr;
    LockFreeStack* m_SpareNodes = nullptr;
    MemoryLabel m_Label;
};

void CreateBackgroundJobQueue();
void DestroyBackgroundJobQueue();
// The global instance, or null outside CreateBackgroundJobQueue..DestroyBackgroundJobQueue.
BackgroundJobQueue* GetBackgroundJobQueuePtr();
BackgroundJobQueue& GetBackgroundJobQueue();
