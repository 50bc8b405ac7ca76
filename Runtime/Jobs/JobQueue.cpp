#include "Runtime/Jobs/JobQueue.h"

#include <pthread.h>

#include <time.h>

#include <climits>
#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/SystemInfo.h"

const char* const kJobSystemGroupName = "Tolvo Job System";
const char* const kJobWorkerThreadName = "Worker Thread";

// ---------------------------------------------------------------------------------------------------------------
// Shared pools of free records. Records are allocated only when a pool is empty and freed only when the last
// queue has released the pools, so a node that a lock-free pop is still looking at always stays readable.

static LockFreeStack* s_FreeGroups = nullptr; // pool nodes; data word 0 names the group
static LockFreeStack* s_FreeJobs = nullptr;
static int s_PoolUsers = 0;
static Mutex s_PoolMutex;

// Every thread keeps free records of its own in front of the shared pools: scheduling takes from it and running
// gives back to it without touching a line that other threads write. A list that grows past kCachedRecordLimit
// hands kCachedRecordBatch back to its pool in one push; an empty one takes the whole pool in one pop. The caches
// are registered (under s_PoolMutex) so that the last release of the pools can take their records back: by then
// no queue exists, so no thread is using its cache. A thread's records go back to the pools when it exits.
static const uint32_t kCachedRecordLimit = 128;
static const uint32_t kCachedRecordBatch = 64;

struct RecordList
{
    // Records freed here, newest first, and their number.
    LockFreeStackNode* head = nullptr;
    uint32_t count = 0;
    // A chain taken whole from the pool, used before it is taken again (its length is never walked).
    LockFreeStackNode* reserve = nullptr;

    void Push(LockFreeStack* pool, LockFreeStackNode* node)
    {
        // Released: a dequeuer still holding this node as a stale queue head may follow the link, and must then
        // see the node it leads to as that node's last writer left it.
        __atomic_store_n(&node->next, head, __ATOMIC_RELEASE);
        head = node;
        if (++count > kCachedRecordLimit)
        {
            // The newest stay (they are the warmest); the oldest batch goes back.
            LockFreeStackNode* last = head;
            for (uint32_t i = 1; i < count - kCachedRecordBatch; ++i)
                last = LoadNextNode(last);
            LockFreeStackNode* first = LoadNextNode(last);
            StoreNextNode(last, nullptr);
            LockFreeStackNode* tail = first;
            while (LoadNextNode(tail) != nullptr)
                tail = LoadNextNode(tail);
            pool->PushAll(first, tail);
            count -= kCachedRecordBatch;
        }
    }
    // Records mostly come back from other threads, so each is a cache miss: the next one is fetched ahead, for
    // writing (a plain prefetch would fetch it shared, and the first write would miss again).
    static void PrefetchForWrite(const void* record)
    {
        asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(record)));
    }

    LockFreeStackNode* Pop(LockFreeStack* pool)
    {
        if (LockFreeStackNode* node = head)
        {
            head = LoadNextNode(node);
            --count;
            if (head != nullptr)
                PrefetchForWrite(head);
            return node;
        }
        if (reserve == nullptr)
            reserve = pool->PopAll();
        LockFreeStackNode* node = reserve;
        if (node != nullptr)
        {
            reserve = LoadNextNode(node);
            if (reserve != nullptr)
                PrefetchForWrite(reserve);
        }
        return node;
    }
    // Hands every record to the pool.
    void Flush(LockFreeStack* pool)
    {
        for (LockFreeStackNode** chain : {&head, &reserve})
        {
            if (*chain == nullptr)
                continue;
            LockFreeStackNode* tail = *chain;
            while (LoadNextNode(tail) != nullptr)
                tail = LoadNextNode(tail);
            pool->PushAll(*chain, tail);
            *chain = nullptr;
        }
        count = 0;
    }
};

struct RecordCache
{
    RecordList jobs;
    RecordList groups;
    RecordCache* next = nullptr;
    bool registered = false;

    // By the owning thread while the pools exist, or under s_PoolMutex once no queue uses them.
    void Flush()
    {
        jobs.Flush(s_FreeJobs);
        groups.Flush(s_FreeGroups);
    }
    ~RecordCache();
};

static RecordCache* s_RecordCaches = nullptr; // under s_PoolMutex
// Plain thread-locals, so the fast paths read them without a TLS initialisation guard.
static thread_local RecordCache* t_RecordCache = nullptr;
static thread_local bool t_RecordCacheExited = false;
static thread_local RecordCache t_RecordCacheStorage;

RecordCache::~RecordCache()
{
    Mutex::AutoLock lock(s_PoolMutex);
    t_RecordCache = nullptr;
    t_RecordCacheExited = true;
    if (!registered)
        return;
    if (s_PoolUsers > 0)
        Flush();
    for (RecordCache** link = &s_RecordCaches; *link != nullptr; link = &(*link)->next)
    {
        if (*link == this)
        {
            *link = next;
            break;
        }
    }
    registered = false;
}

// The calling thread's cache while the pools exist; null once the thread is exiting.
static RecordCache* CurrentRecordCache()
{
    if (RecordCache* cache = t_RecordCache)
        return cache;
    if (t_RecordCacheExited)
        return nullptr;
    RecordCache* cache = &t_RecordCacheStorage;
    Mutex::AutoLock lock(s_PoolMutex);
    if (!cache->registered)
    {
        cache->next = s_RecordCaches;
        s_RecordCaches = cache;
        cache->registered = true;
    }
    t_RecordCache = cache;
    return cache;
}

static void FreePoolRecords()
{
    for (RecordCache* cache = s_RecordCaches; cache != nullptr; cache = cache->next)
        cache->Flush();
    for (LockFreeStackNode* node = s_FreeGroups->PopAll(); node != nullptr;)
    {
        LockFreeQueueNode* queueNode = static_cast<LockFreeQueueNode*>(node);
        node = LoadNextNode(node);
        TOLVO_DELETE(static_cast<JobGroup*>(LoadNodeData(queueNode, 0)), kMemThread);
        TOLVO_DELETE(queueNode, kMemThread);
    }
    for (LockFreeStackNode* node = s_FreeJobs->PopAll(); node != nullptr;)
    {
        JobInfo* job = static_cast<JobInfo*>(node);
        node = LoadNextNode(node);
        TOLVO_DELETE(job, kMemThread);
    }
}

void AcquireJobPools()
{
    Mutex::AutoLock lock(s_PoolMutex);
    if (s_PoolUsers++ == 0)
    {
        s_FreeGroups = CreateLockFreeStack();
        s_FreeJobs = CreateLockFreeStack();
    }
}

void ReleaseJobPools()
{
    Mutex::AutoLock lock(s_PoolMutex);
    if (s_PoolUsers <= 0 || --s_PoolUsers != 0)
        return;
    FreePoolRecords();
    DestroyLockFreeStack(s_FreeGroups);
    DestroyLockFreeStack(s_FreeJobs);
    s_FreeGroups = s_FreeJobs = nullptr;
}

static JobInfo* AllocateJob()
{
    RecordCache* cache = CurrentRecordCache();
    if (LockFreeStackNode* node = cache != nullptr ? cache->jobs.Pop(s_FreeJobs) : s_FreeJobs->Pop())
        return static_cast<JobInfo*>(node);
    return TOLVO_NEW(JobInfo, kMemThread)();
}

static void FreeJob(JobInfo* job)
{
    if (RecordCache* cache = CurrentRecordCache())
        cache->jobs.Push(s_FreeJobs, job);
    else
        s_FreeJobs->Push(job);
}

// A chain of jobs first..last back to the records.
static void FreeJobChain(JobInfo* first, JobInfo* last)
{
    if (CurrentRecordCache() == nullptr)
    {
        s_FreeJobs->PushAll(first, last);
        return;
    }
    for (JobInfo* job = first;;)
    {
        JobInfo* next = job->Next();
        FreeJob(job);
        if (job == last)
            break;
        job = next;
    }
}

static JobGroup* AllocateGroup()
{
    RecordCache* cache = CurrentRecordCache();
    if (LockFreeStackNode* node = cache != nullptr ? cache->groups.Pop(s_FreeGroups) : s_FreeGroups->Pop())
    {
        LockFreeQueueNode* queueNode = static_cast<LockFreeQueueNode*>(node);
        JobGroup* group = static_cast<JobGroup*>(LoadNodeData(queueNode, 0));
        group->poolNode = queueNode;
        return group;
    }
    JobGroup* group = TOLVO_NEW(JobGroup, kMemThread)();
    group->poolNode = TOLVO_NEW(LockFreeQueueNode, kMemThread)();
    return group;
}

// Back to the pool; the group keeps its tag so that fences of earlier uses stay done.
static void RecycleGroup(JobGroup* group)
{
    if (group->fenceArray != nullptr)
    {
        FreeWithLabel(group->fenceArray, kMemTempJobAlloc);
        group->fenceArray = nullptr;
    }
    group->fenceCount = 0;
    if (group->IsSentinel())
        group->SetSentinel(false);
    StoreNodeData(group->poolNode, 0, group);
    if (RecordCache* cache = CurrentRecordCache())
        cache->groups.Push(s_FreeGroups, group->poolNode);
    else
        s_FreeGroups->Push(group->poolNode);
}

// ---------------------------------------------------------------------------------------------------------------
// Ready lists. Each is a work-stealing ring (Chase and Lev): its owner pushes and pops at the bottom without a
// lock, other threads take the oldest job from the top with one compare-and-swap. The ring of the list shared by
// the threads that are not workers belongs to the main thread (the one that schedules most); the others push to
// the spin-locked overflow chain beside it, as does an owner that finds its ring full, and any thread takes from
// an overflow chain, half at a time.
// Every list also counts the jobs scheduled minus the jobs run by its threads; their sum is the pending count.

static const int64_t kReadyRingSize = 1024;

struct JobQueue::ReadyList
{
    // Both ends on one line: idle threads read both when they look for work, and the owner then loses one line,
    // not two.
    alignas(64) std::atomic<int64_t> top{0};
    std::atomic<int64_t> bottom{0};
    alignas(64) std::atomic<JobInfo*> ring[kReadyRingSize];
    // On the owner's own line: the top as the owner last read it (never above the real one, so a push that fits
    // by it fits).
    alignas(64) int64_t ownerTop = 0;
    alignas(64) std::atomic<uint32_t> overflowLock{0};
    std::atomic<uint32_t> overflowCount{0};
    JobInfo* overflowHead = nullptr;
    alignas(64) std::atomic<int32_t> pending{0};
    // The ring owner's share of it, written only by the owner (no read-modify-write, so no barrier).
    alignas(64) std::atomic<int32_t> ownerPending{0};

    static void SpinLock(std::atomic<uint32_t>& lock)
    {
        for (int spins = 0;; ++spins)
        {
            if (lock.load(std::memory_order_relaxed) == 0 && lock.exchange(1, std::memory_order_acquire) == 0)
                return;
            if (spins < 1024)
                CpuPause();
            else
                Thread::Sleep(0.0);
        }
    }

    bool HasJobs() const
    {
        return bottom.load(std::memory_order_relaxed) > top.load(std::memory_order_relaxed) ||
               overflowCount.load(std::memory_order_relaxed) != 0;
    }

    // Owner only: pushes first..last (jobCount jobs); what does not fit goes to the overflow chain.
    void OwnerPush(JobInfo* first, JobInfo* last, uint32_t jobCount)
    {
        int64_t b = bottom.load(std::memory_order_relaxed);
        if (b - ownerTop + jobCount > kReadyRingSize)
            ownerTop = top.load(std::memory_order_acquire);
        const int64_t t = ownerTop;
        JobInfo* job = first;
        while (jobCount != 0 && b - t < kReadyRingSize)
        {
            JobInfo* next = job == last ? nullptr : job->Next();
            ring[b & (kReadyRingSize - 1)].store(job, std::memory_order_relaxed);
            ++b;
            --jobCount;
            job = next;
        }
        bottom.store(b, std::memory_order_release);
        if (jobCount != 0)
            OverflowPush(job, last, jobCount);
    }
    // Owner only: the newest job of the ring, or null.
    JobInfo* OwnerPop()
    {
        // The owner's bottom is exact and a stale top is only lower: an empty look needs no store.
        if (bottom.load(std::memory_order_relaxed) <= top.load(std::memory_order_relaxed))
            return nullptr;
        const int64_t b = bottom.load(std::memory_order_relaxed) - 1;
        bottom.store(b, std::memory_order_seq_cst);
        int64_t t = top.load(std::memory_order_seq_cst);
        if (t > b)
        {
            bottom.store(b + 1, std::memory_order_relaxed);
            return nullptr;
        }
        JobInfo* job = ring[b & (kReadyRingSize - 1)].load(std::memory_order_relaxed);
        if (t == b)
        {
            // The last job: a thief may be taking it at the same moment.
            if (!top.compare_exchange_strong(t, t + 1, std::memory_order_seq_cst, std::memory_order_relaxed))
                job = nullptr;
            bottom.store(b + 1, std::memory_order_relaxed);
        }
        return job;
    }
    // Any thread: the oldest job of the ring, or null when it is empty or another thread won the race.
    JobInfo* Steal()
    {
        int64_t t = top.load(std::memory_order_seq_cst);
        const int64_t b = bottom.load(std::memory_order_seq_cst);
        if (t >= b)
            return nullptr;
        JobInfo* job = ring[t & (kReadyRingSize - 1)].load(std::memory_order_relaxed);
        if (!top.compare_exchange_strong(t, t + 1, std::memory_order_seq_cst, std::memory_order_relaxed))
            return nullptr;
        return job;
    }

    void OverflowPush(JobInfo* first, JobInfo* last, uint32_t jobCount)
    {
        SpinLock(overflowLock);
        last->SetNext(overflowHead);
        overflowHead = first;
        overflowCount.store(overflowCount.load(std::memory_order_relaxed) + jobCount, std::memory_order_relaxed);
        overflowLock.store(0, std::memory_order_release);
    }
    // Up to max(1, half) of the overflow chain as a chain; its length in *taken.
    JobInfo* OverflowTake(bool half, uint32_t* taken)
    {
        *taken = 0;
        if (overflowCount.load(std::memory_order_relaxed) == 0)
            return nullptr;
        SpinLock(overflowLock);
        const uint32_t available = overflowCount.load(std::memory_order_relaxed);
        JobInfo* first = overflowHead;
        if (first == nullptr)
        {
            overflowLock.store(0, std::memory_order_release);
            return nullptr;
        }
        uint32_t amount = half ? available / 2 : 1;
        if (amount == 0)
            amount = 1;
        JobInfo* last = first;
        for (uint32_t i = 1; i < amount; ++i)
            last = last->Next();
        overflowHead = last->Next();
        overflowCount.store(available - amount, std::memory_order_relaxed);
        overflowLock.store(0, std::memory_order_release);
        last->SetNext(nullptr);
        *taken = amount;
        return first;
    }
};

static thread_local const JobQueue* t_HomeQueue = nullptr;
static thread_local int t_HomeList = 0;

static void WakeFunction(void* semaphore)
{
    static_cast<Semaphore*>(semaphore)->Signal();
}

static void NoOpJob(void*)
{
}

// How many fences ahead a combined group fetches the fences' groups.
static const uint32_t kFencePrefetchDistance = 8;
// Parallel-for claims per record (see CreateJobGroupForEach).
static const uint32_t kForEachChunksPerRecord = 4;
// Hold-back of polling workers that see new work (see PollForWork).
static const int kPollStaggerSlots = 16;
static const int kPollStaggerPauses = 4;
// Pauses between two looks of a polling worker. Polling workers that read the ready stack's line continuously
// pull it away from the thread that schedules and waits (which, with one job, would run it itself soonest) and
// race each other for every job; looking only now and then leaves the line where it is used, at the cost of a
// few microseconds before a polling worker joins in.
static const int kPollPausesPerLook = 128;

static int64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Calls ready() between pause instructions for up to the given time; true as soon as it answers true.
template <class Ready>
static bool SpinFor(int64_t nanoseconds, int pausesPerLook, const Ready& ready)
{
    if (nanoseconds <= 0)
        return false;
    const int64_t start = MonotonicNanoseconds();
    for (;;)
    {
        // The clock is read only every few rounds; a round is a few loads and some pauses.
        for (int i = 0; i < 16; ++i)
        {
            if (ready())
                return true;
            for (int pause = 0; pause < pausesPerLook; ++pause)
                CpuPause();
        }
        if (MonotonicNanoseconds() - start >= nanoseconds)
            return ready();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The calling thread's wait semaphore (only the main thread sleeps on it while it waits for a group).

static pthread_key_t s_WaitSemaphoreKey;
static pthread_once_t s_WaitSemaphoreOnce = PTHREAD_ONCE_INIT;

static void DestroyWaitSemaphore(void* semaphore)
{
    TOLVO_DELETE(static_cast<Semaphore*>(semaphore), kMemThread);
}

static void CreateWaitSemaphoreKey()
{
    pthread_key_create(&s_WaitSemaphoreKey, &DestroyWaitSemaphore);
}

static Semaphore* GetThreadWaitSemaphore()
{
    pthread_once(&s_WaitSemaphoreOnce, &CreateWaitSemaphoreKey);
    Semaphore* semaphore = static_cast<Semaphore*>(pthread_getspecific(s_WaitSemaphoreKey));
    if (semaphore == nullptr)
    {
        semaphore = TOLVO_NEW(Semaphore, kMemThread)();
        pthread_setspecific(s_WaitSemaphoreKey, semaphore);
    }
    return semaphore;
}

// ---------------------------------------------------------------------------------------------------------------

int ComputeJobWorkerCount(int requested, int processorCount)
{
    int count = requested;
    if (requested == -1)
        count = (processorCount < 1 ? 1 : processorCount) - 1;
    if (count <= 0)
        return 1;
    return count > kMaxJobWorkerCount ? kMaxJobWorkerCount : count;
}

// Attaches first..last to the group's dependents while its tag is expectedTag.
static bool TryAttach(JobGroup* group, JobInfo* first, JobInfo* last, uint32_t expectedTag)
{
    PointerTag state = group->state.Load();
    while (state.tag == expectedTag)
    {
        last->SetNext(static_cast<JobInfo*>(state.pointer));
        if (group->state.CompareExchange(state, PointerTag{first, expectedTag, 0}))
            return true;
    }
    return false;
}

// Sets the state of a group that no other thread can reach yet except through the fences of its earlier uses,
// whose holders only read the tag: plain word stores do, where a 16-byte swap would be a full barrier on a line
// that another thread wrote last. Sanitizer builds keep the pair's own accessor (they pair by the whole pair).
static void StorePrivateState(JobGroup* group, JobInfo* head, uint32_t tag)
{
#if defined(TOLVO_TSAN)
    group->state.StorePrivate(head, tag);
#else
    __atomic_store_n(&group->state.value.pointer, static_cast<void*>(head), __ATOMIC_RELAXED);
    __atomic_store_n(&group->state.value.tag, tag, __ATOMIC_RELEASE);
#endif
}

bool JobQueue::IsDone(const JobFence& fence)
{
    if (!HasDependency(fence))
        return true;
    const uint32_t distance = fence.version - fence.group->LoadTag();
    return distance != 1 && distance != 2;
}

JobQueue::JobQueue(int workerCount, uint32_t tempAllocatorSize, int firstProcessor, const char* groupName,
                   const char* threadName)
    : m_WorkerCount(workerCount < 0 ? 0 : workerCount), m_WakeLimit(workerCount < 0 ? 0 : workerCount),
      m_GroupName(groupName), m_ThreadName(threadName)
{
    AcquireJobPools();
    // One list per worker and one for every other thread.
    m_ReadyListCount = m_WorkerCount + 1;
    m_ReadyLists = static_cast<ReadyList*>(MallocWithLabel(sizeof(ReadyList) * m_ReadyListCount, alignof(ReadyList),
                                                           kMemThread, kAllocateOptionNone, __FILE__, __LINE__));
    for (int i = 0; i < m_ReadyListCount; ++i)
        new (&m_ReadyLists[i]) ReadyList();
    m_DeferredQueue = CreateLockFreeQueue(kMemThread);
    m_Sentinel = AllocateGroup();
    m_Sentinel->SetSentinel(true);
    m_DefaultDependency = JobFence(m_Sentinel, m_Sentinel->LoadTag() + 2);

    if (m_WorkerCount == 0)
        return;
    m_Workers = static_cast<Thread*>(
        MallocWithLabel(sizeof(Thread) * m_WorkerCount, alignof(Thread), kMemThread, kAllocateOptionNone, __FILE__, __LINE__));
    for (int i = 0; i < m_WorkerCount; ++i)
        new (&m_Workers[i]) Thread();
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Workers[i].SetTempAllocatorSize(tempAllocatorSize);
        m_Workers[i].SetName(threadName);
        const int mask = firstProcessor < 0 ? -1 : static_cast<int>(1u << ((firstProcessor + i) & 31));
        m_Workers[i].Run(&JobQueue::WorkerEntry, this, 0, mask);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kQuitImmediately);
    // Whatever the workers left behind runs here, so that every record returns to the pools and no fence waits
    // forever for work that nobody will run.
    while (ExecuteOneJob())
    {
    }
    // The sentinel goes back only now: after Shutdown callers may still schedule with the default dependency.
    RecycleGroup(m_Sentinel);
    m_Sentinel = nullptr;
    DestroyLockFreeQueue(m_DeferredQueue, kMemThread);
    for (int i = 0; i < m_ReadyListCount; ++i)
        m_ReadyLists[i].~ReadyList();
    FreeWithLabel(m_ReadyLists, kMemThread);
    m_DeferredQueue = nullptr;
    m_ReadyLists = nullptr;
    ReleaseJobPools();
}

void JobQueue::Shutdown(QuitMode mode)
{
    int32_t expected = kRunning;
    if (!m_QuitMode.compare_exchange_strong(expected, mode))
        return;
    FullMemoryBarrier();
    WakeWorkers(m_WorkerCount);
    if (m_Workers == nullptr)
        return;
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].WaitForExit(true);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].~Thread();
    FreeWithLabel(m_Workers, kMemThread);
    m_Workers = nullptr;
}

void JobQueue::SetWorkerPriority(ThreadPriority priority)
{
    if (m_Workers == nullptr)
        return;
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Workers[i].SetPriority(priority);
}

JobGroup* JobQueue::CreateJobGroup(uint32_t jobCount, const JobFence& dependency)
{
    JobGroup* group = AllocateGroup();
    JobInfo* first = nullptr;
    JobInfo* last = nullptr;
    for (uint32_t i = 0; i < jobCount; ++i)
    {
        JobInfo* job = AllocateJob();
        job->owner = group;
        job->indexWord = 0;
        job->function = nullptr;
        job->userData = nullptr;
        if (last != nullptr)
            last->SetNext(job);
        else
            first = job;
        last = job;
    }
    if (last != nullptr)
        last->SetNext(nullptr);
    group->count.store(jobCount, std::memory_order_relaxed);
    group->jobCount = jobCount;
    group->lastJob = last;
    group->completion = nullptr;
    group->completionUserData = nullptr;
    group->fenceArray = nullptr;
    group->fenceCount = 0;
    group->iterationCount = 0;
    group->chunkSize = 0;
    group->dependency = dependency;
    group->scheduleMode = 0;
    StorePrivateState(group, first, group->LoadTag());
    return group;
}

JobGroup* JobQueue::CreateSingleJobGroup(JobFunc* function, void* userData, const JobFence& dependency)
{
    JobGroup* group = CreateJobGroup(1, dependency);
    JobInfo* job = static_cast<JobInfo*>(group->state.LoadPointer());
    job->function = reinterpret_cast<void*>(function);
    job->userData = userData;
    return group;
}

JobGroup* JobQueue::CreateJobGroupForEach(JobForEachFunc* function, void* userData, uint32_t iterationCount,
                                          JobFunc* completion, const JobFence& dependency)
{
    // One record per thread that can take part (the workers and the waiter) is enough: every record keeps
    // claiming indices until the loop is exhausted, so records beyond that would only add queue traffic.
    const uint32_t threads = static_cast<uint32_t>(m_WorkerCount) + 1;
    const uint32_t recordCount = iterationCount < threads ? iterationCount : threads;
    JobGroup* group = CreateJobGroup(recordCount, dependency);
    uint32_t index = 0;
    for (JobInfo* job = static_cast<JobInfo*>(group->state.LoadPointer()); job != nullptr; job = job->Next())
    {
        job->function = reinterpret_cast<void*>(function);
        job->userData = userData;
        job->indexWord = (index++ & kJobIndexMask) | kJobIndexed | kJobListOrForEach;
    }
    if (iterationCount > recordCount)
    {
        // About kForEachChunksPerRecord claims per record: few enough to keep the shared counter cool, enough for
        // a thread that got its first index late (or was preempted) to leave the rest to the others.
        const uint32_t rest = iterationCount - recordCount;
        const uint32_t chunk = rest / (recordCount * kForEachChunksPerRecord);
        group->iterationCount = iterationCount;
        group->chunkSize = chunk > 0 ? chunk : 1;
        group->nextIndex.store(recordCount, std::memory_order_relaxed);
    }
    if (completion != nullptr)
    {
        group->completion = completion;
        group->completionUserData = userData;
        group->count.fetch_add(1, std::memory_order_relaxed);
    }
    return group;
}

JobGroup* JobQueue::CreateCombinedGroup(JobFunc* completion, void* userData, const JobFence* fences, int count)
{
    const uint32_t jobCount = count > 0 ? static_cast<uint32_t>(count) : 0;
    JobGroup* group = CreateJobGroup(jobCount, JobFence());
    if (jobCount > 0)
    {
        group->fenceArray = static_cast<JobFence*>(MallocWithLabel(sizeof(JobFence) * jobCount, alignof(JobFence),
                                                                   kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        for (uint32_t i = 0; i < jobCount; ++i)
            new (&group->fenceArray[i]) JobFence(fences[i]);
        group->fenceCount = jobCount;
    }
    uint32_t index = 0;
    for (JobInfo* job = static_cast<JobInfo*>(group->state.LoadPointer()); job != nullptr; job = job->Next())
    {
        job->function = reinterpret_cast<void*>(&NoOpJob);
        job->userData = nullptr;
        job->indexWord = index++ & kJobIndexMask;
    }
    if (completion != nullptr)
    {
        group->completion = completion;
        group->completionUserData = userData;
        group->count.fetch_add(1, std::memory_order_relaxed);
    }
    return group;
}

void JobQueue::WakeWorkers(int32_t jobCount)
{
    int32_t add = jobCount < m_WorkerCount ? jobCount : m_WorkerCount;
    if (add <= 0)
        return;
    // The work was published before the fence. With the wake count at its limit no worker sleeps, and one that
    // is about to uses up a wake-up after this look (so it looks for work again and finds this one): nothing to
    // do. The count's line is written only when workers sleep or wake, so while they are all awake this is a read
    // from this thread's own cache.
    FullMemoryBarrier();
    if (m_WakeCount.load() >= m_WakeLimit)
        return;
    // Workers polling for work take these jobs without a post. The poller count is read after the fence; a
    // poller looks for work again after leaving the count (a full barrier), so none is left unseen; and a worker
    // that takes a job while more wait passes the wake-up on.
    add -= m_PollingWorkers.load();
    if (add > 0)
        AddWakeUps(add);
}

void JobQueue::AddWakeUps(int32_t add)
{
    int32_t old = m_WakeCount.load();
    int32_t desired;
    do
    {
        const int64_t sum = static_cast<int64_t>(old) + add;
        desired = sum < m_WakeLimit ? static_cast<int32_t>(sum) : m_WakeLimit;
        if (desired == old)
            return;
    } while (!m_WakeCount.compare_exchange_weak(old, desired));
    const int32_t posts = (desired < 0 ? desired : 0) - (old < 0 ? old : 0);
    if (posts > 0)
        m_Semaphore.Signal(posts);
}

int JobQueue::HomeList() const
{
    return t_HomeQueue == this ? t_HomeList : m_WorkerCount;
}

bool JobQueue::OwnsRing(int home) const
{
    return home < m_WorkerCount || Thread::CurrentThreadIsMainThread();
}

void JobQueue::PushReady(JobInfo* first, JobInfo* last, uint32_t jobCount)
{
    const int home = HomeList();
    ReadyList& list = m_ReadyLists[home];
    if (OwnsRing(home))
        list.OwnerPush(first, last, jobCount);
    else
        list.OverflowPush(first, last, jobCount);
    WakeWorkers(static_cast<int32_t>(jobCount));
}

bool JobQueue::AnyReady() const
{
    for (int i = 0; i < m_ReadyListCount; ++i)
        if (m_ReadyLists[i].HasJobs())
            return true;
    return false;
}

int32_t JobQueue::GetPendingJobCount() const
{
    int64_t total = 0;
    for (int i = 0; i < m_ReadyListCount; ++i)
        total += m_ReadyLists[i].pending.load(std::memory_order_relaxed) +
                 m_ReadyLists[i].ownerPending.load(std::memory_order_relaxed);
    return static_cast<int32_t>(total);
}

void JobQueue::CountPending(int32_t change)
{
    const int home = HomeList();
    ReadyList& list = m_ReadyLists[home];
    if (OwnsRing(home))
        list.ownerPending.store(list.ownerPending.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
    else
        list.pending.fetch_add(change, std::memory_order_relaxed);
}

JobInfo* JobQueue::FindReadyJob(bool* moreLeft)
{
    const int home = HomeList();
    ReadyList& own = m_ReadyLists[home];
    JobInfo* job = nullptr;
    uint32_t taken = 0;
    const bool ownsRing = OwnsRing(home);
    if (ownsRing)
        job = own.OwnerPop();
    else
        job = own.Steal();
    if (job == nullptr)
        job = own.OverflowTake(false, &taken);
    ReadyList* source = &own;
    // Every thread starts its search at a different list, so thieves spread over the victims.
    for (int i = 1; i < m_ReadyListCount && job == nullptr; ++i)
    {
        ReadyList& victim = m_ReadyLists[(home + i) % m_ReadyListCount];
        source = &victim;
        for (int attempt = 0; attempt < 4 && job == nullptr; ++attempt)
        {
            if (victim.bottom.load(std::memory_order_relaxed) <= victim.top.load(std::memory_order_relaxed))
                break;
            job = victim.Steal();
        }
        if (job == nullptr && (job = victim.OverflowTake(true, &taken)) != nullptr && taken > 1)
        {
            // The rest of the half goes onto this thread's own list.
            JobInfo* rest = job->Next();
            JobInfo* last = rest;
            while (last->Next() != nullptr)
                last = last->Next();
            if (ownsRing)
                own.OwnerPush(rest, last, taken - 1);
            else
                own.OverflowPush(rest, last, taken - 1);
        }
    }
    if (moreLeft != nullptr)
        *moreLeft = job != nullptr && (source->HasJobs() || own.HasJobs());
    return job;
}

void JobQueue::AttachToDependency(JobInfo* first, JobInfo* last, uint32_t jobCount, JobFence dependency)
{
    for (;;)
    {
        if (!HasDependency(dependency))
        {
            PushReady(first, last, jobCount);
            return;
        }
        JobGroup* group = dependency.group;
        PointerTag state = group->state.Load();
        if (state.tag == dependency.version - 2)
        {
            // Still unreleased (deferred or held by a batch): release it here so the chain can start.
            if (state.pointer != nullptr &&
                group->state.CompareExchange(state, PointerTag{nullptr, state.tag + 1, 0}))
            {
                JobInfo* releasedFirst = static_cast<JobInfo*>(state.pointer);
                // The released jobs are held here, so the group cannot finish before the chain is attached.
                if (!TryAttach(group, first, last, dependency.version - 1))
                    PushReady(first, last, jobCount);
                first = releasedFirst;
                last = group->lastJob;
                jobCount = group->jobCount;
                dependency = group->dependency;
                continue;
            }
            if (!TryAttach(group, first, last, dependency.version - 1))
                PushReady(first, last, jobCount);
            return;
        }
        if (state.tag == dependency.version - 1)
        {
            if (!TryAttach(group, first, last, dependency.version - 1))
                PushReady(first, last, jobCount);
            return;
        }
        PushReady(first, last, jobCount);
        return;
    }
}

JobFence JobQueue::ScheduleGroup(JobGroup* group, int mode)
{
    if (group->jobCount == 0)
    {
        RecycleGroup(group);
        return JobFence();
    }
    // Once the group is handed on, another thread may finish and recycle it: nothing of it is read afterwards.
    const uint32_t jobCount = group->jobCount;
    const uint32_t tag = group->LoadTag();
    const JobFence fence(group, tag + 2);
    CountPending(static_cast<int32_t>(jobCount));
    group->scheduleMode = static_cast<uint8_t>(mode);
    if (mode & kScheduleImmediate)
    {
        JobInfo* first = static_cast<JobInfo*>(group->state.LoadPointer());
        StorePrivateState(group, nullptr, tag + 1);
        AttachToDependency(first, group->lastJob, jobCount, group->dependency);
        return fence;
    }
    group->count.fetch_or(kJobGroupHeld);
    StoreNodeData(group->poolNode, 0, group);
    m_DeferredQueue->Enqueue(group->poolNode);
    WakeWorkers(static_cast<int32_t>(jobCount));
    return fence;
}

JobFence JobQueue::ScheduleJobInternal(JobFunc* function, void* userData, const JobFence& dependency, int mode)
{
    return ScheduleGroup(CreateSingleJobGroup(function, userData, dependency), mode);
}

JobFence JobQueue::ScheduleJobForEachInternal(JobForEachFunc* function, void* userData, uint32_t iterationCount,
                                              JobFunc* completion, const JobFence& dependency, int mode)
{
    return ScheduleGroup(CreateJobGroupForEach(function, userData, iterationCount, completion, dependency), mode);
}

JobFence JobQueue::ScheduleCombinedGroup(JobFunc* completion, void* userData, const JobFence* fences, int count)
{
    if (count <= 0)
        return JobFence();
    JobGroup* group = CreateCombinedGroup(completion, userData, fences, count);
    const uint32_t tag = group->LoadTag();
    const JobFence fence(group, tag + 2);
    CountPending(count);
    group->scheduleMode = kScheduleImmediate;
    JobInfo* job = static_cast<JobInfo*>(group->state.LoadPointer());
    StorePrivateState(group, nullptr, tag + 1);
    // Without a completion function, the no-op jobs of fences that are already done are counted off here in one
    // step rather than each taking a trip through the ready stack. They stay counted in the group until then, so
    // the group cannot finish (and be recycled) while this loop still reads it.
    JobInfo* doneFirst = nullptr;
    JobInfo* doneLast = nullptr;
    uint32_t doneCount = 0;
    // Each fence's group was last written by the thread that ran it: its line is fetched a few fences ahead.
    const uint32_t fenceCount = group->fenceCount;
    for (uint32_t i = 0; i < kFencePrefetchDistance && i < fenceCount; ++i)
        __builtin_prefetch(group->fenceArray[i].group);
    for (uint32_t i = 0; job != nullptr; ++i)
    {
        JobInfo* next = job->Next();
        if (i + kFencePrefetchDistance < fenceCount)
            __builtin_prefetch(group->fenceArray[i + kFencePrefetchDistance].group);
        if (completion == nullptr && IsDone(group->fenceArray[i]))
        {
            job->SetNext(doneFirst);
            doneFirst = job;
            if (doneLast == nullptr)
                doneLast = job;
            ++doneCount;
        }
        else
            AttachToDependency(job, job, 1, group->fenceArray[i]);
        job = next;
    }
    if (doneCount != 0)
    {
        JobInfo* runner = doneFirst;
        if (doneFirst != doneLast)
            FreeJobChain(doneFirst->Next(), doneLast);
        CountPending(1 - static_cast<int32_t>(doneCount));
        ExecuteJob(runner, doneCount);
    }
    return fence;
}

void JobQueue::ScheduleGroupChain(JobGroup* first, JobGroup* last)
{
    if (first == nullptr)
        return;
    int32_t total = 0;
    for (JobGroup* group = first;;)
    {
        total += static_cast<int32_t>(group->jobCount);
        if (group == last)
            break;
        group = static_cast<JobGroup*>(LoadNodeData(static_cast<LockFreeQueueNode*>(LoadNextNode(group->poolNode)), 0));
    }
    CountPending(total);
    m_DeferredQueue->EnqueueAll(first->poolNode, last->poolNode);
    WakeWorkers(total);
}

bool JobQueue::ExecuteJob(JobInfo* job, uint32_t amount)
{
    CountPending(-1);
    JobGroup* group = job->owner;
    // The group is released (odd tag); finishing it sets the next even tag.
    const uint32_t finishedTag = group->LoadTag() + 1;

    const bool indexed = (job->indexWord & kJobIndexed) != 0;
    const JobFence& dependency = (group->fenceArray != nullptr && !indexed)
                                     ? group->fenceArray[job->indexWord & kJobIndexMask]
                                     : group->dependency;
    if (HasDependency(dependency) && !IsDone(dependency))
        HelpUntilDone(dependency);

    if (indexed)
    {
        JobForEachFunc* const function = reinterpret_cast<JobForEachFunc*>(job->function);
        function(job->userData, job->indexWord & kJobIndexMask);
        // A parallel-for record then shares out the indices beyond the record count.
        const uint32_t total = group->iterationCount;
        if (total != 0)
        {
            const uint32_t chunk = group->chunkSize;
            for (;;)
            {
                const uint32_t begin = group->nextIndex.fetch_add(chunk, std::memory_order_relaxed);
                if (begin >= total)
                    break;
                const uint32_t end = total - begin > chunk ? begin + chunk : total;
                for (uint32_t i = begin; i < end; ++i)
                    function(job->userData, i);
            }
        }
    }
    else
        reinterpret_cast<JobFunc*>(job->function)(job->userData);

    // Read before counting down: once this job is counted, another thread may finish and recycle the group.
    JobFunc* const completion = group->completion;
    uint32_t remaining = group->count.fetch_sub(amount) - amount;
    if ((remaining & ~kJobGroupHeld) == 1 && completion != nullptr)
    {
        completion(group->completionUserData);
        remaining = group->count.fetch_sub(1) - 1;
    }
    else if ((remaining & ~kJobGroupHeld) != 0)
    {
        FreeJob(job);
        return false;
    }

    // Finish: the fence turns done, then the dependents are released and the waiters woken.
    PointerTag old = group->state.Exchange(PointerTag{nullptr, finishedTag, 0});
    JobInfo* readyFirst = nullptr;
    JobInfo* readyLast = nullptr;
    uint32_t readyCount = 0;
    JobInfo* wakeFirst = nullptr;
    JobInfo* wakeLast = nullptr;
    for (JobInfo* node = static_cast<JobInfo*>(old.pointer); node != nullptr;)
    {
        JobInfo* next = node->Next();
        if (node->owner == nullptr)
        {
            reinterpret_cast<JobFunc*>(node->function)(node->userData);
            node->SetNext(wakeFirst);
            wakeFirst = node;
            if (wakeLast == nullptr)
                wakeLast = node;
        }
        else
        {
            if (readyLast != nullptr)
                readyLast->SetNext(node);
            else
                readyFirst = node;
            readyLast = node;
            ++readyCount;
        }
        node = next;
    }
    if (readyFirst != nullptr)
    {
        readyLast->SetNext(nullptr);
        PushReady(readyFirst, readyLast, readyCount);
    }
    if (wakeFirst != nullptr)
        FreeJobChain(wakeFirst, wakeLast);

    // Held by the deferred queue or a batch: whoever clears the held bit recycles the group.
    if (remaining == 0)
        RecycleGroup(group);
    FreeJob(job);
    return true;
}

bool JobQueue::TryReleaseAndDispatch(JobGroup* group, uint32_t expectedTag, bool runFirst, uint32_t firstAmount)
{
    PointerTag state = group->state.Load();
    if (state.tag != expectedTag || state.pointer == nullptr)
        return false;
    if (!group->state.CompareExchange(state, PointerTag{nullptr, expectedTag + 1, 0}))
        return false;
    JobInfo* first = static_cast<JobInfo*>(state.pointer);
    if (HasDependency(group->dependency) || !runFirst)
    {
        AttachToDependency(first, group->lastJob, group->jobCount, group->dependency);
        return false;
    }
    JobInfo* rest = first->Next();
    if (rest != nullptr)
        PushReady(rest, group->lastJob, group->jobCount - 1);
    ExecuteJob(first, firstAmount);
    return true;
}

bool JobQueue::ExecuteQueuedGroup()
{
    LockFreeQueueNode* node = m_DeferredQueue->Dequeue();
    if (node == nullptr)
        return false;
    JobGroup* group = static_cast<JobGroup*>(LoadNodeData(node, 0));
    group->poolNode = node;
    const uint32_t tag = group->LoadTag();
    // Released here with no dependency: the first job runs at once and its count also clears the held bit.
    if ((tag & 1) == 0 && TryReleaseAndDispatch(group, tag, true, kJobGroupHeld + 1))
        return true;
    if (group->count.fetch_sub(kJobGroupHeld) == kJobGroupHeld)
    {
        // Every job has finished; wait until the finishing thread has completed the state word.
        while (group->LoadTag() & 1)
            CpuPause();
        RecycleGroup(group);
    }
    return true;
}

bool JobQueue::ExecuteOneJob()
{
    if (JobInfo* job = FindReadyJob())
    {
        ExecuteJob(job, 1);
        return true;
    }
    return ExecuteQueuedGroup();
}

bool JobQueue::IsJobGroupDone(JobGroup* group, uint32_t version) const
{
    return IsDone(JobFence(group, version));
}

void JobQueue::HelpUntilDone(const JobFence& fence)
{
    JobGroup* group = fence.group;
    const uint32_t tag = group->LoadTag();
    if (tag == fence.version - 2)
        TryReleaseAndDispatch(group, tag, true, 1);
    while (group->LoadTag() == fence.version - 1)
    {
        if (JobInfo* job = FindReadyJob())
        {
            JobGroup* owner = job->owner;
            if (ExecuteJob(job, 1) && owner == group)
                return;
            continue;
        }
        CpuPause();
    }
}

void JobQueue::WaitForJobGroup(JobGroup* group, uint32_t version)
{
    if (group == nullptr || group->IsSentinel())
        return;
    const uint32_t tag = group->LoadTag();
    if (tag == version - 2)
        TryReleaseAndDispatch(group, tag, true, 1);
    while (group->LoadTag() == version - 1)
    {
        if (JobInfo* job = FindReadyJob())
        {
            JobGroup* owner = job->owner;
            if (ExecuteJob(job, 1) && owner == group)
                return;
            continue;
        }
        if (Thread::CurrentThreadIsMainThread())
        {
            if (SpinForGroup(group, version - 1))
                continue;
            Semaphore* semaphore = GetThreadWaitSemaphore();
            if (AddCompletionWaiter(group, version, semaphore))
                semaphore->WaitForSignal();
        }
        else
        {
            CpuPause();
        }
    }
}

bool JobQueue::AddCompletionWaiter(JobGroup* group, uint32_t version, Semaphore* semaphore)
{
    const uint32_t tag = group->LoadTag();
    if (tag == version - 2)
        TryReleaseAndDispatch(group, tag, false, 1);
    if (group->LoadTag() != version - 1)
        return false;
    JobInfo* record = AllocateJob();
    record->function = reinterpret_cast<void*>(&WakeFunction);
    record->userData = semaphore;
    record->owner = nullptr;
    record->indexWord = 0;
    if (TryAttach(group, record, record, version - 1))
        return true;
    FreeJob(record);
    return false;
}

bool JobQueue::HasQueuedWork() const
{
    return AnyReady() || !m_DeferredQueue->IsEmpty() ||
           m_QuitMode.load(std::memory_order_relaxed) != kRunning;
}

bool JobQueue::PollForWork(int slot)
{
    if (GetIdleSpinTime() <= 0)
        return false;
    m_PollingWorkers.fetch_add(1);
    const bool found = SpinFor(GetIdleSpinTime(), kPollPausesPerLook, [this] { return HasQueuedWork(); });
    if (found)
    {
        // Staggered start: every poller sees a new job at the same moment, and if all of them raced for it the
        // ready stack's line would bounce between them while the scheduling or waiting thread (which needs it
        // most) waits. Worker slot s holds back s * kPollStaggerPauses pauses, so the first comers get it.
        const int pauses = (slot % kPollStaggerSlots) * kPollStaggerPauses;
        for (int i = 0; i < pauses; ++i)
            CpuPause();
    }
    m_PollingWorkers.fetch_sub(1);
    if (found)
        return true;
    // A scheduler that saw this worker polling skipped its post; it published its work before that look, and
    // this look comes after leaving the count (a full barrier), so it finds the work.
    return HasQueuedWork();
}

bool JobQueue::SpinForGroup(const JobGroup* group, uint32_t runningTag) const
{
    return SpinFor(GetIdleSpinTime(), 1,
                   [this, group, runningTag] { return group->LoadTag() != runningTag || AnyReady(); });
}

void* JobQueue::WorkerEntry(void* queue)
{
    static_cast<JobQueue*>(queue)->WorkerLoop();
    return nullptr;
}

void JobQueue::WorkerLoop()
{
    m_AwakeWorkers.fetch_add(1);
    const int slot = m_NextWorkerSlot.fetch_add(1, std::memory_order_relaxed);
    t_HomeQueue = this;
    t_HomeList = slot % m_WorkerCount;
    int spins = 0;
    // Whether this idle stretch has been polled through already: after that the worker only uses up pending
    // wake-ups (which other threads' jobs may have answered) and then sleeps. Reset by work and by a real sleep.
    bool polled = false;
    for (;;)
    {
        if (m_QuitMode.load() == kQuitImmediately)
            break;
        bool quit = false;
        bool moreLeft = false;
        while (JobInfo* job = FindReadyJob(&moreLeft))
        {
            // Jobs waiting behind this one with nobody polling may have been left to this worker (their
            // scheduler counted it as a poller): pass a wake-up on rather than run them one after the other.
            if (moreLeft && m_PollingWorkers.load(std::memory_order_relaxed) == 0)
                WakeWorkers(1);
            ExecuteJob(job, 1);
            if (m_QuitMode.load() == kQuitImmediately)
            {
                quit = true;
                break;
            }
            spins = 0;
            polled = false;
        }
        if (quit)
            break;
        if (ExecuteQueuedGroup())
        {
            spins = 0;
            polled = false;
            continue;
        }
        if (m_QuitMode.load() == kQuitWhenIdle)
            break;
        if (GetPendingJobCount() >= m_AwakeWorkers.load() && spins != 10)
        {
            ++spins;
            Thread::Sleep(0.0);
            continue;
        }
        if (!polled)
        {
            if (PollForWork(slot))
                continue;
            polled = true;
        }
        m_AwakeWorkers.fetch_sub(1);
        int32_t old = m_WakeCount.load();
        bool sleep = false;
        while (old != INT32_MIN + 1)
        {
            if (m_WakeCount.compare_exchange_weak(old, old - 1))
            {
                sleep = old - 1 < 0;
                break;
            }
        }
        if (sleep)
        {
            // A sleeping worker's records would be out of reach of the threads that schedule: they go back first.
            if (RecordCache* cache = CurrentRecordCache())
                cache->Flush();
            m_Semaphore.WaitForSignal();
            polled = false;
        }
        m_AwakeWorkers.fetch_add(1);
        spins = 0;
    }
    t_HomeQueue = nullptr;
    m_AwakeWorkers.fetch_sub(1);
}

// ---------------------------------------------------------------------------------------------------------------
// The main queue.

static JobQueue* s_MainQueue = nullptr;

void CreateJobQueue(const char* groupName, const char* threadName, int workerCount)
{
    if (s_MainQueue != nullptr)
        return;
    AcquireJobPools();
    const int count = ComputeJobWorkerCount(workerCount, GetProcessorCount());
    s_MainQueue = TOLVO_NEW(JobQueue, kMemJobScheduler)(count, kJobWorkerTempAllocatorSize, -1, groupName, threadName);
    s_MainQueue->SetIdleSpinTime(kJobIdleSpinNanoseconds);
}

void DestroyJobQueue()
{
    if (s_MainQueue == nullptr)
        return;
    s_MainQueue->Shutdown(JobQueue::kQuitImmediately);
    TOLVO_DELETE(s_MainQueue, kMemJobScheduler);
    s_MainQueue = nullptr;
    ReleaseJobPools();
}

bool IsJobQueueCreated()
{
    return s_MainQueue != nullptr;
}

JobQueue& GetJobQueue()
{
    return *s_MainQueue;
}

int GetJobWorkerCount()
{
    return s_MainQueue != nullptr ? s_MainQueue->GetWorkerCount() : 0;
}

bool ExecuteOneJobQueueJob()
{
    return s_MainQueue != nullptr && s_MainQueue->ExecuteOneJob();
}
