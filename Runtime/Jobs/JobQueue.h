// The engine's worker pool. Work is scheduled as job groups (one job, a list, or a parallel for), optionally
// with a completion function and a dependency; a thread that waits on a group runs queued jobs itself.
// All queues share two global pools of free job and group records; every thread keeps a few of each in a
// cache of its own.
//
// Ready jobs wait in per-thread lists: each worker has one, and the threads that are not workers of the queue
// share one more. A thread pushes the jobs it releases onto its own list and runs from it newest first; a
// thread that finds its list empty takes the oldest job of another list.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Jobs/JobGroup.h"
#include "Runtime/Threads/LockFreeQueue.h"
#include "Runtime/Threads/LockFreeStack.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

// Worker limits of the main queue.
static const int kMaxJobWorkerCount = 128;
// Temporary allocator of a main-queue worker.
static const uint32_t kJobWorkerTempAllocatorSize = 0x40000;
// How long an idle main-queue worker, or the main thread waiting on a fence, polls for new work before it sleeps
// on its semaphore. Work that arrives within this time costs no system call on either side.
static const int64_t kJobIdleSpinNanoseconds = 50000;
// Names of the main queue's worker group and threads.
extern const char* const kJobSystemGroupName;   // "Tolvo Job System"
extern const char* const kJobWorkerThreadName;  // "Worker Thread"

// The worker count CreateJobQueue uses for a request (-1 = processors minus one) on a machine with the given
// number of processors: at least 1, at most 128.
int ComputeJobWorkerCount(int requested, int processorCount);

class JobQueue
{
public:
    enum QuitMode : int32_t
    {
        kRunning = 0,
        kQuitImmediately = 1, // workers leave at their next check, even with work queued
        kQuitWhenIdle = 2     // workers finish every ready and deferred job first
    };

    // firstProcessor < 0: any processor; otherwise worker i gets mask 1 << (firstProcessor + i) (stored only).
    JobQueue(int workerCount, uint32_t tempAllocatorSize, int firstProcessor, const char* groupName,
             const char* threadName);
    // Shuts down (mode 1) and then runs any work still queued on the calling thread, so that no record is lost and
    // no waiter is left behind; then releases its share of the pools.
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Stops the workers (mode 1 or 2); a second call does nothing. The queue's stacks stay usable by waiters until
    // destruction, and the shared pools are not touched.
    void Shutdown(QuitMode mode);
    void SetWorkerPriority(ThreadPriority priority);
    // Idle polling before sleeping (0 = none, the default; the main queue uses kJobIdleSpinNanoseconds).
    void SetIdleSpinTime(int64_t nanoseconds) { m_IdleSpinNanoseconds.store(nanoseconds, std::memory_order_relaxed); }
    int64_t GetIdleSpinTime() const { return m_IdleSpinNanoseconds.load(std::memory_order_relaxed); }

    JobGroup* CreateJobGroup(uint32_t jobCount, const JobFence& dependency);
    JobGroup* CreateSingleJobGroup(JobFunc* function, void* userData, const JobFence& dependency);
    JobGroup* CreateJobGroupForEach(JobForEachFunc* function, void* userData, uint32_t iterationCount,
                                    JobFunc* completion, const JobFence& dependency);
    JobGroup* CreateCombinedGroup(JobFunc* completion, void* userData, const JobFence* fences, int count);
    // mode 0: deferred queue; mode 1: released at once. A group without jobs gives a cleared fence.
    JobFence ScheduleGroup(JobGroup* group, int mode);
    JobFence ScheduleJobInternal(JobFunc* function, void* userData, const JobFence& dependency, int mode);
    JobFence ScheduleJobForEachInternal(JobForEachFunc* function, void* userData, uint32_t iterationCount,
                                        JobFunc* completion, const JobFence& dependency, int mode);
    JobFence ScheduleCombinedGroup(JobFunc* completion, void* userData, const JobFence* fences, int count);
    // A chain of held groups linked through their pool nodes (the batch dispatcher's).
    void ScheduleGroupChain(JobGroup* first, JobGroup* last);

    static JobFence GetFence(JobGroup* group) { return group->GetFence(); }
    bool IsJobGroupDone(JobGroup* group, uint32_t version) const;
    void WaitForJobGroup(JobGroup* group, uint32_t version);
    // Runs one ready job or releases one deferred group; false when there was nothing.
    bool ExecuteOneJob();
    bool AddCompletionWaiter(JobGroup* group, uint32_t version, Semaphore* semaphore);

    const JobFence& GetDefaultDependency() const { return m_DefaultDependency; }
    int GetWorkerCount() const { return m_WorkerCount; }
    const Thread& GetWorker(int index) const { return m_Workers[index]; }
    int32_t GetWakeCount() const { return m_WakeCount.load(); }
    int32_t GetPendingJobCount() const;
    const char* GetGroupName() const { return m_GroupName; }

    // Whether a fence names real work (not null, not a queue's sentinel).
    static bool HasDependency(const JobFence& fence) { return fence.group != nullptr && !fence.group->IsSentinel(); }
    static bool IsDone(const JobFence& fence);

private:
    static void* WorkerEntry(void* queue);
    void WorkerLoop();
    bool ExecuteJob(JobInfo* job, uint32_t amount);
    bool ExecuteQueuedGroup();
    void HelpUntilDone(const JobFence& fence);
    // Releases an unreleased group whose state is {jobs, tag}; true when this thread released it, and then the
    // jobs have been handed on (attached to the dependency, pushed, or the first one run when runFirst is set).
    bool TryReleaseAndDispatch(JobGroup* group, uint32_t expectedTag, bool runFirst, uint32_t firstAmount);
    void AttachToDependency(JobInfo* first, JobInfo* last, uint32_t jobCount, JobFence dependency);
    void PushReady(JobInfo* first, JobInfo* last, uint32_t jobCount);
    void WakeWorkers(int32_t jobCount);
    // Raises the wake count by add (at most to the limit) and posts for the sleepers that frees.
    void AddWakeUps(int32_t add);
    // An idle worker polls for up to the idle spin time for a ready job, a deferred group or a quit request (true
    // when one showed up) before it goes to sleep. Polling workers are counted, and work scheduled while some
    // poll needs no post: see WakeWorkers.
    bool PollForWork(int slot);
    bool HasQueuedWork() const;
    // The calling thread's own ready list: its worker list, or the shared one of threads that are not workers.
    int HomeList() const;
    // Whether the calling thread pushes and pops at the bottom of its home list's ring.
    bool OwnsRing(int home) const;
    bool AnyReady() const;
    void CountPending(int32_t change);
    // A ready job for the calling thread: its own newest, else the oldest of another list (or half of that list's
    // overflow, the rest going onto its own list). *moreLeft tells whether jobs remained where it was found.
    JobInfo* FindReadyJob(bool* moreLeft = nullptr);
    // Polls for up to the idle spin time; true as soon as the group has left the given tag or a job is ready.
    bool SpinForGroup(const JobGroup* group, uint32_t runningTag) const;

    // Read by every scheduling thread and rarely written.
    struct ReadyList;
    ReadyList* m_ReadyLists = nullptr;
    int m_ReadyListCount = 0;
    LockFreeQueue* m_DeferredQueue = nullptr;
    JobFence m_DefaultDependency;
    JobGroup* m_Sentinel = nullptr;
    int m_WorkerCount = 0;
    Thread* m_Workers = nullptr;
    int32_t m_WakeLimit = 0;
    std::atomic<int32_t> m_QuitMode{kRunning};
    std::atomic<int64_t> m_IdleSpinNanoseconds{0};
    const char* m_GroupName = nullptr;
    const char* m_ThreadName = nullptr;
    // Written only when a worker goes to sleep or is woken: while every worker is awake, scheduling reads it
    // from its own cache.
    alignas(64) std::atomic<int32_t> m_WakeCount{0};
    Semaphore m_Semaphore;
    // Written whenever a worker starts or stops polling or sleeping.
    alignas(64) std::atomic<int32_t> m_AwakeWorkers{0};
    std::atomic<int32_t> m_PollingWorkers{0};
    std::atomic<int32_t> m_NextWorkerSlot{0}; // each worker's place in the polling stagger
};

// The main queue. CreateJobQueue creates the shared pools and the queue (-1: processors minus one workers);
// DestroyJobQueue destroys it and frees the pools once no queue uses them any more.
void CreateJobQueue(const char* groupName, const char* threadName, int workerCount);
void DestroyJobQueue();
bool IsJobQueueCreated();
JobQueue& GetJobQueue();
int GetJobWorkerCount();
bool ExecuteOneJobQueueJob();

// The shared pools of free records; every JobQueue holds a reference. Freed when the last reference goes.
void AcquireJobPools();
void ReleaseJobPools();
