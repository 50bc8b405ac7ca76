// ThreadSplitAllocator: the front of the engine's long-lived heaps. Small requests go to the shared bucket
// allocator; others to the main-thread heap on the main thread and to the other-thread heap elsewhere. Blocks
// of the main heap freed on other threads are queued and freed later by the main thread.
#pragma once

#include <atomic>
#include <cstddef>

#include "Runtime/Allocator/AllocatorBase.h"

class BucketAllocator;
class Mutex;

class ThreadSplitAllocator : public AllocatorBase
{
public:
    // The pending-free array grows to max(2 × capacity, this).
    static constexpr size_t kMinPendingCapacity = 128;

    // bucketAllocator may be null (no small-block path). The heaps are not owned; they may be one object
    // (counted once), as in sanitizer builds.
    ThreadSplitAllocator(const char* name, BucketAllocator* bucketAllocator, AllocatorBase* mainHeap,
                         AllocatorBase* threadHeap);
    ~ThreadSplitAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    // False only for a pointer that neither the bucket allocator nor either heap owns: such a block is never
    // queued (it would be lost), so the caller's owner search can find its real owner.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    // Asks whichever of the bucket allocator and the heaps owns the block.
    size_t GetPtrSize(const void* ptr) override;
    bool CheckIntegrity() override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookkeepingMemorySize() const override;
    size_t GetNumberOfAllocations() const override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    AllocatorBase* GetMainHeap() const { return m_MainHeap; }
    AllocatorBase* GetThreadHeap() const { return m_ThreadHeap; }
    // Blocks queued by other threads and not freed yet.
    size_t GetPendingFreeCount() const;

private:
    struct PendingFreeList
    {
        void** pointers;
        size_t count;
        size_t capacity;
        std::atomic<bool> pending;
        AllocatorBase* freeingAllocator;
        AllocatorBase* arrayAllocator;
        Mutex* mutex;
    };

    AllocatorBase* CurrentHeap() const;
    AllocatorBase* OtherHeap() const;
    bool InBucket(const void* ptr) const;
    void DrainPendingFrees();
    void QueuePendingFree(void* ptr);
    void ReleasePendingFreeList();

    BucketAllocator* m_BucketAllocator;
    AllocatorBase* m_MainHeap;
    AllocatorBase* m_ThreadHeap;
    std::atomic<PendingFreeList*> m_PendingFrees;
};
