// DynamicHeapAllocator: the engine's general-purpose heap. Requests are served from pools (system blocks
// each managed by a TLSF heap); requests too large for pools get a system block of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include <atomic>

#include "Runtime/Allocator/AllocatorBase.h"
#include "Runtime/Allocator/PoolAddressMap.h"
#include "Runtime/Allocator/Tlsf.h"
#include "Runtime/Threads/Mutex.h"

// The lock of one heap, re-entrant for its holder (pool bookkeeping takes it again inside an allocation): the
// recursive `Mutex`, or, for a heap set to spin (a worker's stripe, nearly always free), a single atomic
// exchange when free; a thread that finds a spinning lock held spins a little, then yields its processor until
// the holder lets go.
class HeapLock
{
public:
    void Lock();
    void Unlock();
    // Chosen before the heap is shared.
    void SetSpinning(bool spinning) { m_Spinning = spinning; }

    class AutoLock
    {
    public:
        explicit AutoLock(HeapLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        HeapLock& m_Lock;
    };

private:
    // The holder's tag (0: free) and how often it took the lock; the depth is only touched by the holder.
    std::atomic<uintptr_t> m_Owner{0};
    uint32_t m_Depth = 0;
    bool m_Spinning = false;
    Mutex m_Mutex;
};

class DynamicHeapAllocator : public AllocatorBase
{
public:
    static const char* const kSizeOverflowMessage;     // "Size overflow in allocator."
    static const char* const kLargeProbeFailedMessage; // printed after each of the first four failed attempts
    static const char* const kLargeOutOfMemoryMessage; // printed after the fifth
    static const char* const kInvalidFreeMessage;      // a pool block freed twice (or not a block start)
    static const char* const kIntegrityFailedMessage;  // CheckIntegrity found a damaged pool
    // Attempts at obtaining the system block of a large allocation.
    static constexpr int kLargeAllocationAttempts = 5;
    // Size of the word before a large block's user pointer (requested size << 1 | padding flag).
    static constexpr size_t kLargeHeaderSize = sizeof(size_t);
    // Largest rounded request; sizes are limited as on the 32-bit original, checked on the full value.
    static constexpr size_t kMaxRoundedSize = 0xFFFFFFFFu;

    // bucketAllocator, when given, serves requests up to bucketLargestSize bytes at alignment up to 16 first.
    DynamicHeapAllocator(size_t poolBlockSize, size_t smallRequestThreshold, bool useLocking,
                         AllocatorBase* bucketAllocator, const char* name, size_t bucketLargestSize = 128);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    bool CheckIntegrity() override;
    // Releases the pools kept empty (see SetRetainEmptyPools).
    void FrameMaintenance(bool cleanup) override;

    // A heap that empties and fills again all the time (a worker's stripe) keeps what it frees for a while:
    // freed blocks below 64 KB go to per-size lists (at most 32 per size and 1 MB in all) that the next
    // requests of their size take first, and a pool that empties while it is the only one of its list stays.
    // Kept blocks count as freed in every statistic; frame maintenance gives them and the empty pools back.
    // Such a heap also locks by spinning. Off by default; set before the heap is shared.
    void SetKeepsFreedMemory(bool keep);
    size_t GetKeptBlockCount() const;

    // A heap with a pool-map owner takes its pools aligned to PoolAddressMap chunks and records them there with
    // itself as owner, so FindMappedHeap answers for its blocks without a lock. Set before the first pool.
    void SetPoolMapOwner(const void* owner);
    const void* GetPoolMapOwner() const { return m_PoolMapOwner; }
    // The mapped heap whose pool holds ptr, or null (large blocks and unmapped heaps are never found).
    static DynamicHeapAllocator* FindMappedHeap(const void* ptr)
    {
        return static_cast<DynamicHeapAllocator*>(PoolAddressMap::Lookup(ptr));
    }
    // The size of the pool block starting at ptr; 0 when ptr is not the start of a block in use. Only for
    // pointers inside a pool (as FindMappedHeap found them).
    static size_t UsedPoolBlockSize(const void* ptr) { return tlsf::UsedBlockSize(ptr); }

    // Size classes of freed-block caches: every size up to 32, then 32 steps per power of two (the steps requests
    // are rounded to), below kSizeClassLimit.
    static constexpr size_t kSizeClassLimit = 65536;
    static constexpr uint32_t kSizeClassCount = 32 + 32 * 11;
    // The class of the largest class size not above size, and of the smallest not below it
    // (1 <= size < kSizeClassLimit); the size of a class.
    static uint32_t SizeClassFloor(size_t size)
    {
        if (size <= 32)
            return static_cast<uint32_t>(size - 1);
        const int range = 58 - __builtin_clzll(static_cast<unsigned long long>(size));
        return 32 + static_cast<uint32_t>(range) * 32 + static_cast<uint32_t>((size - (size_t(32) << range)) >> range);
    }
    static uint32_t SizeClassCeil(size_t size)
    {
        if (size <= 32)
            return static_cast<uint32_t>(size - 1);
        const int range = 58 - __builtin_clzll(static_cast<unsigned long long>(size));
        const size_t granularity = size_t(1) << range;
        return 32 + static_cast<uint32_t>(range) * 32 +
               static_cast<uint32_t>((size - (size_t(32) << range) + granularity - 1) >> range);
    }
    static size_t SizeOfClass(uint32_t sizeClass)
    {
        if (sizeClass < 32)
            return sizeClass + 1;
        const uint32_t range = (sizeClass - 32) / 32;
        return (size_t(32) << range) + (size_t((sizeClass - 32) % 32) << range);
    }

    // The size a request is taken as: rounded to the alignment, then to the second-level granularity of
    // the TLSF lists at that size. False when the result does not fit in 32 bits.
    static bool RoundRequestSize(size_t size, size_t alignment, size_t* rounded);

    // Inspection, for tests and statistics.
    size_t GetPoolCount(bool smallRequestList) const;
    size_t GetLargeAllocationCount() const;
    size_t GetPoolBlockSize() const { return m_PoolBlockSize; }
    // Sizes of the pools of a list, front first (at most maxCount written); the number of pools.
    size_t GetPoolSizes(bool smallRequestList, size_t* sizes, size_t maxCount) const;

    // Replaces the C library for this allocator's pool and large blocks (tests simulate refusals with it).
    typedef void* (*SystemAllocFunction)(size_t size, void* user);
    void SetSystemAllocFunction(SystemAllocFunction function, void* user);

private:
    struct PoolLink
    {
        PoolLink* prev;
        PoolLink* next;
    };
    struct HeapPool : PoolLink
    {
        void* heap;
        void* systemBlock;
        size_t systemBlockSize;
        size_t allocationCount;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* systemBlock;
        void* userPtr;
        size_t systemBlockSize;
        size_t requestedSize;
    };

    void* SystemAllocate(size_t size);
    HeapPool* FindPool(const void* ptr) const;
    LargeAllocation* FindLargeAllocation(const void* ptr) const;
    void* AllocateFromPool(HeapPool* pool, size_t roundedSize, size_t alignment);
    HeapPool* CreatePool(PoolLink& list, size_t size);
    void ReleasePool(HeapPool* pool);
    void* AllocateLarge(size_t size, size_t alignment);
    void ReleaseLarge(LargeAllocation* allocation);
    bool NeedsLockForQuery() const;

    AllocatorBase* m_BucketAllocator;
    size_t m_BucketLargestSize;
    size_t m_SmallRequestThreshold;
    PoolLink m_SmallPools;
    PoolLink m_Pools;
    mutable HeapLock m_Lock;
    bool m_UseLocking;
    size_t m_PoolBlockSize;
    LargeAllocation* m_LargeAllocations;
    SystemAllocFunction m_SystemAlloc;
    void* m_SystemAllocUser;
    bool m_RetainEmptyPools = false;
    const void* m_PoolMapOwner = nullptr;

    // The freed-block lists (null unless the heap keeps freed memory); each kept block holds a marker word
    // (the heap's address, scrambled) and the next block of its list.
    struct KeptList
    {
        void* head;
        uint32_t count;
    };
    KeptList* m_KeptLists = nullptr;
    size_t m_KeptBytes = 0;
    void* TakeKeptBlock(size_t roundedSize, size_t alignment);
    bool KeepFreedBlock(void* ptr, size_t blockSize);
    bool IsKeptBlock(void* ptr, size_t blockSize) const;
    void ReleaseKeptBlocks();
};
