// The records of the job queue: one job (JobInfo) and one scheduled unit of jobs (JobGroup). Both are pooled:
// allocated only when the shared pools are empty and recycled, never freed, while queues run.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Threads/LockFreeQueue.h"

// Index word bits.
enum : uint32_t
{
    kJobIndexMask = 0x3FFFFFFFu,
    kJobIndexed = 0x40000000u,
    kJobListOrForEach = 0x80000000u
};

// Count bit set while the deferred queue or a batch holds the group.
static const uint32_t kJobGroupHeld = 0x80000000u;

struct alignas(16) JobInfo : LockFreeStackNode
{
    void* function = nullptr;
    void* userData = nullptr;
    uint32_t indexWord = 0;
    JobGroup* owner = nullptr; // null for a wake record

    JobInfo* Next() const { return static_cast<JobInfo*>(LoadNextNode(this)); }
    void SetNext(JobInfo* next) { StoreNextNode(this, next); }
};

// The state word is {list head, tag}. An unreleased group has an even tag T (its own jobs in the word); release
// sets T + 1 (the word then collects dependents), finishing sets T + 2. The fence handed out carries T + 2.
struct alignas(16) JobGroup
{
    AtomicPointerTag state;
    std::atomic<uint32_t> count{0};
    JobInfo* lastJob = nullptr;
    JobFunc* completion = nullptr;
    void* completionUserData = nullptr;
    // The node that carries the group through the free pool, the deferred queue and batch chains. A dequeue hands
    // back a different node, so the group takes over whichever node it came back in.
    LockFreeQueueNode* poolNode = nullptr;
    JobFence* fenceArray = nullptr;
    JobFence dependency;
    uint32_t fenceCount = 0;
    uint32_t jobCount = 0; // JobInfo records in the group (the count without the completion slot)
    // Parallel fors with more indices than threads: record r runs index r, then every record claims chunks of
    // chunkSize indices from nextIndex until iterationCount is reached. Since each record runs at least its own
    // index, the thread that finishes the last record has always run part of the loop. 0 for other groups.
    uint32_t iterationCount = 0;
    uint32_t chunkSize = 0;
    std::atomic<uint32_t> nextIndex{0};
    uint8_t scheduleMode = 0;
    // Read by any thread holding a stale fence, so it is accessed atomically and written only when it changes.
    bool isSentinel = false;

    uint32_t LoadTag() const { return state.LoadTag(); }
    bool IsSentinel() const { return __atomic_load_n(&isSentinel, __ATOMIC_RELAXED); }
    void SetSentinel(bool value) { __atomic_store_n(&isSentinel, value, __ATOMIC_RELAXED); }
    JobFence GetFence() const { return JobFence(const_cast<JobGroup*>(this), LoadTag() + 2); }
};
