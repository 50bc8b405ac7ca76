// BucketAllocator: lock-free fixed-size slots for small requests, carved from 16 KB slices of large reserved
// blocks. Every slice starts with the slot size of its class, so masking an address finds its class.
//
// Deliberate deviation for scaling: each thread keeps a small magazine of free slots per class in front of the
// shared lock-free stacks, and counts its own allocations and frees. Ownership (`Contains`, `GetPtrSize`) is
// unchanged; the statistics are summed over the shared counters and every thread's counts when queried; a
// thread's cached slots return to the shared stacks at ThreadCleanup and at thread exit.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/AllocatorBase.h"
#include "Runtime/Threads/LockFreeStack.h"
#include "Runtime/Threads/Mutex.h"

struct BucketMagazine;
template <class Owner, class Cache>
class ThreadCacheRegistry;

class BucketAllocator : public AllocatorBase
{
public:
    static constexpr size_t kSliceSize = 16384;
    // Slots start this far into a slice; the slice's first 32-bit word holds the slot size.
    static constexpr size_t kSliceHeaderSize = 16;
    // The cursor keeps the index of the block being carved in its low 8 bits.
    static constexpr int kMaxLargeBlockLimit = 256;

    // The default set-up passes ("ALLOC_BUCKET", 16, 8, 4194304, 1). sizeStep is a power of two of at least 16;
    // maxLargeBlocks is limited to 256.
    BucketAllocator(const char* name, size_t sizeStep, int classCount, size_t largeBlockSize, int maxLargeBlocks);
    ~BucketAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookkeepingMemorySize() const override { return 0; }
    // Live slots of every class: kept in the per-class atomic counts, so the lock-free paths touch no shared
    // plain counter.
    size_t GetNumberOfAllocations() const override;
    // Returns the calling thread's cached slots of this allocator to the shared stacks and folds its counts in.
    void ThreadCleanup() override;

    size_t GetLargestSize() const { return m_LargestSize; }
    int GetLargeBlockCount() const { return m_LargeBlockCount.load(std::memory_order_acquire); }
    // Inspection for tests: slices carved and slots in use for a size class.
    uint32_t GetSlicesTaken(int sizeClass) const;
    uint32_t GetUsedSlots(int sizeClass) const;

    // Replaces the C library for the large blocks (tests simulate refusals with it). Takes effect for blocks
    // reserved afterwards; pass it to the constructor overload below to affect the first block.
    typedef void* (*SystemAllocFunction)(size_t size, void* user);
    BucketAllocator(const char* name, size_t sizeStep, int classCount, size_t largeBlockSize, int maxLargeBlocks,
                    SystemAllocFunction systemAlloc, void* user);

    // Per-thread magazine: at most this many free slots per class; it takes and returns half of it at a time
    // from and to the shared stack.
    static constexpr uint32_t kMagazineCapacity = 64;
    static constexpr uint32_t kMagazineBatch = kMagazineCapacity / 2;
    // A thread's net count of a class is folded into the shared counter once it reaches this many slots either
    // way, which bounds how far a concurrent peak can be misjudged.
    static constexpr int32_t kCountFlushThreshold = 64;
    // Slots of a class sitting in the calling thread's magazine (tests).
    uint32_t GetThreadCachedSlots(int sizeClass) const;

    // One thread's magazines for one allocator; opaque outside BucketAllocator.cpp.
    struct ThreadCache;

private:
    struct LargeBlock
    {
        char* start;
        char* end;
        char* firstSlice;
    };
    // The stack head and the counters sit on separate cache lines: every allocation and free touches both.
    struct alignas(64) Bucket
    {
        LockFreeStack freeSlots;
        alignas(64) std::atomic<uint32_t> usedSlots{0};
        std::atomic<uint32_t> slicesTaken{0};
        std::atomic<uint32_t> peakUsedSlots{0};
        std::atomic<int> canGrow{1};
        uint32_t slotSize = 0;
        uint32_t slotStride = 0;
        Mutex mutex;
    };

    void Construct(size_t sizeStep, int classCount, size_t largeBlockSize, int maxLargeBlocks);
    int SizeClass(size_t size) const { return size == 0 ? 0 : static_cast<int>((size - 1) >> m_SizeShift); }
    static uint32_t SlotSizeOf(const void* ptr)
    {
        return *reinterpret_cast<const uint32_t*>(reinterpret_cast<uintptr_t>(ptr) & ~uintptr_t(kSliceSize - 1));
    }
    bool GrowBucket(Bucket& bucket);
    // The shared path: a slot from the class's stack, growing the class when it is empty (null on failure).
    LockFreeStackNode* PopOrGrow(Bucket& bucket);
    void* AllocateUncached(Bucket& bucket);
    void* AllocateSlow(int sizeClass);
    void DeallocateSlow(int sizeClass, void* ptr);
    ThreadCache* AcquireThreadCache();
    // Under the registry mutex: returns the cache's slots and counts to this allocator and unlinks it.
    void ReleaseThreadCacheLocked(ThreadCache* cache);
    static void RaisePeak(Bucket& bucket, uint32_t used);
    void FoldCounts(int sizeClass, BucketMagazine& magazine, bool registryLocked);
    int64_t SumUsedSlots(int sizeClass) const;
    int64_t SumPeakSlots(int sizeClass) const;
    friend class ThreadCacheRegistry<BucketAllocator, ThreadCache>;
    bool AddLargeBlock(int index);
    void* SystemAllocate(size_t size);

    uint32_t m_SizeStep;
    uint32_t m_SizeShift;
    size_t m_LargestSize;
    size_t m_LargeBlockSize;
    LargeBlock* m_LargeBlocks;
    std::atomic<int> m_LargeBlockCount;
    // Low 8 bits: index of the large block being carved; the rest: byte offset of its next slice.
    std::atomic<uint64_t> m_Cursor;
    int m_MaxLargeBlocks;
    int m_ClassCount;
    Bucket** m_Buckets;
    Mutex m_Mutex;
    SystemAllocFunction m_SystemAlloc;
    void* m_SystemAllocUser;
    // Every thread's cache of this allocator (guarded by the process-wide cache registry mutex).
    ThreadCache* m_ThreadCaches = nullptr;
};
