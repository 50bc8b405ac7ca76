// TLSAllocator: the router registered as "ALLOC_TEMP_THREAD". It stands for every thread's StackAllocator,
// finding the calling thread's one through a process-wide thread-specific key.
#pragma once

#include "Runtime/Allocator/AllocatorBase.h"

class StackAllocator;
class MemoryManager;

class TLSAllocator : public AllocatorBase
{
public:
    static constexpr int kMaxThreads = 128;
    static const char* const kOnlyOneInstanceMessage; // "Only one instance of the TLS allocator is allowed ..."

    // manager: where the thread allocators' objects were allocated (label "Manager"); null = process-wide.
    explicit TLSAllocator(const char* name, MemoryManager* manager = nullptr);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    bool IsActive() override { return GetCurrentAllocator() != nullptr; }
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetBookkeepingMemorySize() const override;
    // The given allocator must be a StackAllocator; it becomes the calling thread's temporary allocator.
    void ThreadInitialize(AllocatorBase* allocator) override;
    // Releases and destroys the calling thread's StackAllocator.
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    // The calling thread's StackAllocator, or null.
    static StackAllocator* GetCurrentAllocator();
    // Number of table entries in use (threads whose allocators the statistics see).
    int GetRegisteredThreadCount() const;

private:
    void DestroyStackAllocator(StackAllocator* allocator);

    StackAllocator* m_ThreadAllocators[kMaxThreads];
    MemoryManager* m_Manager;
};
