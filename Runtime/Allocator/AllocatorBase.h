// AllocatorBase: the interface through which the memory manager drives every allocator of the engine
// (routing, the owner search, moves across allocators, per-thread and per-frame calls, statistics).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class AllocatorBase
{
public:
    // The first allocator constructed in the process gets identifier 17, the next 18, and so on.
    static constexpr int32_t kFirstAllocatorIdentifier = 17;

    explicit AllocatorBase(const char* name);
    // The virtual operations keep this slot order; the manager and the set-up rely on the base behaviour.
    virtual ~AllocatorBase();

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* ptr, size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Frees the block when this allocator contains it; answers whether it did.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) = 0;
    virtual size_t GetPtrSize(const void* ptr) = 0;
    // The owner search skips an allocator that answers false.
    virtual bool IsActive() { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual size_t GetAllocatedMemorySize() const { return m_TotalAllocatedBytes; }
    virtual size_t GetReservedMemorySize() const { return m_TotalReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakAllocatedBytes; }
    virtual size_t GetBookkeepingMemorySize() const { return m_BookKeepingMemoryUsage; }
    virtual size_t GetNumberOfAllocations() const { return m_NumAllocations; }
    virtual void ThreadInitialize(AllocatorBase* allocator) { (void)allocator; }
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool cleanup) { (void)cleanup; }

    const char* GetName() const { return m_Name; }
    int32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

    AllocatorBase(const AllocatorBase&) = delete;
    AllocatorBase& operator=(const AllocatorBase&) = delete;

protected:
    // Reallocation by moving, for a block that cannot be resized where it is: a new block from target, the
    // first min(oldSize, size) bytes copied into it, then ptr freed through owner (the allocator that holds
    // it). Null, with ptr left as it was, when target has no block to give.
    static void* MoveToNewBlock(AllocatorBase& target, AllocatorBase& owner, void* ptr, size_t oldSize, size_t size,
                                size_t alignment);

    // Counter helpers for implementations; callers serialise them as their own locking requires.
    void RegisterAllocationData(size_t allocatedBytes, size_t bookkeepingBytes)
    {
        m_TotalAllocatedBytes += allocatedBytes;
        m_BookKeepingMemoryUsage += bookkeepingBytes;
        if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
            m_PeakAllocatedBytes = m_TotalAllocatedBytes;
        ++m_NumAllocations;
    }
    void RegisterDeallocationData(size_t allocatedBytes, size_t bookkeepingBytes)
    {
        m_TotalAllocatedBytes -= allocatedBytes;
        m_BookKeepingMemoryUsage -= bookkeepingBytes;
        --m_NumAllocations;
    }

    const char* m_Name;
    int32_t m_AllocatorIdentifier;
    // In-memory sizes follow the host: the byte counters are size_t so 64-bit totals never wrap.
    size_t m_NumAllocations = 0;
    size_t m_TotalAllocatedBytes = 0;
    size_t m_TotalReservedBytes = 0;
    size_t m_PeakAllocatedBytes = 0;
    size_t m_BookKeepingMemoryUsage = 0;
};
