// StripedHeapAllocator: the other-thread part of a thread split as several dynamic heaps, each with its own lock
// and pools. A thread allocates from the stripe it was given on its first allocation (threads are dealt out in
// turn), so threads rarely wait for one another; a block is freed by whichever stripe holds it, from any
// thread. Each stripe keeps its own limits, messages and accounting, returns its pools to the system when
// they empty, and the allocator's counters are the sums of its stripes' (its peak, like a thread split's, the
// sum of the parts' peaks).
#pragma once

#include "Runtime/Allocator/AllocatorBase.h"

class StripedHeapAllocator : public AllocatorBase
{
public:
    static constexpr int kMaxStripes = 16;

    // The stripes are constructed in place by the caller; this allocator destroys them (their storage stays the
    // caller's). count is 1..kMaxStripes; threads allocate from the first power-of-two of them.
    StripedHeapAllocator(const char* name, AllocatorBase* const* stripes, int count);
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
    AllocatorBase* GetStripe(int index) const { return m_Stripes[index]; }
    // The stripe the calling thread allocates from.
    AllocatorBase* GetCurrentStripe() const;

private:
    // The stripe holding ptr, the calling thread's own asked first; null when none does.
    AllocatorBase* FindOwner(const void* ptr) const;

    AllocatorBase* m_Stripes[kMaxStripes] = {};
    int m_StripeCount = 0;
    uint32_t m_DealtMask = 0;
};
