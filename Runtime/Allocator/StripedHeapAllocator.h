// StripedHeapAllocator: the other-thread part of a thread split as several dynamic heaps, each with its own lock
// and pools. A thread allocates from the stripe it was given on its first allocation (threads are dealt out in
// turn), so threads rarely wait for one another; a block is freed by whichever stripe holds it, from any
// thread. Each stripe keeps its own limits, messages and accounting, returns its pools to the system when
// they empty, and the allocator's counters are the sums of its stripes' (its peak, like a thread split's, the
// sum of the parts' peaks).
//
// In front of the stripes every thread keeps a cache of freed blocks under 63 KB, one list per size class, that
// only that thread touches: most allocations and frees take no lock and touch no shared line. A thread's cache
// is filled from its own stripe a few blocks at a time and takes the blocks the thread frees, whichever stripe
// (or thread) they came from (the pool address map names a block's stripe without a lock); when a list or the
// cache is full, blocks go back to their own stripes. A cached block is freed in every statistic: the counters
// are the stripes' less what the caches hold, exact when queried while no thread allocates. The peak stays the
// sum of the stripes' peaks, in which cached blocks count as used (so it may exceed the true peak by what the
// caches held then). Caches go back to the stripes when their thread exits or calls ThreadCleanup, and at the
// thread's next allocation or free after frame maintenance, which then gives emptied pools back to the system.
#pragma once

#include <atomic>

#include "Runtime/Allocator/AllocatorBase.h"

class DynamicHeapAllocator;
template <class Owner, class Cache>
class ThreadCacheRegistry;

class StripedHeapAllocator : public AllocatorBase
{
public:
    static constexpr int kMaxStripes = 16;

    // Blocks of at most this size (after rounding) are cached per thread.
    static constexpr size_t kCachedSizeLimit = 64512;
    // What one thread's cache holds at most: blocks per size class, and bytes in all.
    static constexpr uint32_t kCacheBlocksPerClass = 64;
    static constexpr size_t kCacheBytesLimit = 2 * 1048576;

    // The stripes are constructed in place by the caller; this allocator destroys them (their storage stays the
    // caller's) and makes them record their pools in the pool address map. count is 1..kMaxStripes; threads
    // allocate from the first power-of-two of them.
    StripedHeapAllocator(const char* name, DynamicHeapAllocator* const* stripes, int count);
    ~StripedHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    bool CheckIntegrity() override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookkeepingMemorySize() const override;
    size_t GetNumberOfAllocations() const override;
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    int GetStripeCount() const { return m_StripeCount; }
    DynamicHeapAllocator* GetStripe(int index) const { return m_Stripes[index]; }
    // The stripe the calling thread allocates from.
    DynamicHeapAllocator* GetCurrentStripe() const;
    // Blocks and bytes in the calling thread's cache of this allocator (tests).
    size_t GetThreadCachedBlockCount() const;
    size_t GetThreadCachedBytes() const;

    // One thread's cache for one allocator; opaque outside StripedHeapAllocator.cpp.
    struct ThreadCache;

private:
    friend class ThreadCacheRegistry<StripedHeapAllocator, ThreadCache>;
    // The stripe holding ptr, the calling thread's own asked first; null when none does.
    DynamicHeapAllocator* FindOwner(const void* ptr) const;
    ThreadCache* CurrentCache();
    ThreadCache* AcquireThreadCache();
    void* AllocateAndRefill(ThreadCache& cache, uint32_t sizeClass);
    // Gives blocks back to their stripes: the whole cache, or the older half of one list.
    void FlushCache(ThreadCache& cache);
    void FlushHalfOfClass(ThreadCache& cache, uint32_t sizeClass);
    // Under the registry mutex: empties the cache into the stripes and unlinks it.
    void ReleaseThreadCacheLocked(ThreadCache* cache);
    // Whether the block carries the mark of a block resting in a cache of this allocator.
    bool IsCachedBlock(void* ptr, size_t blockSize) const;
    size_t SumCached(bool bytes) const;
    size_t SumStripes(size_t (AllocatorBase::*getter)() const) const;
    // The stripes' sum less what the thread caches hold (bytes or blocks), read under the registry mutex.
    size_t SumStripesLessCached(size_t (AllocatorBase::*getter)() const, bool bytes) const;

    DynamicHeapAllocator* m_Stripes[kMaxStripes] = {};
    int m_StripeCount = 0;
    uint32_t m_DealtMask = 0;
    // Raised by frame maintenance: each cache empties itself at its thread's next call.
    std::atomic<uint32_t> m_FlushGeneration{0};
    // Every thread's cache of this allocator (guarded by the process-wide registry mutex).
    ThreadCache* m_ThreadCaches = nullptr;
};
