// SanitizerHeapAllocator: serves requests straight from the C library heap so AddressSanitizer sees every
// block (leaks, overruns, use after free). Sanitizer builds use it as the manager's fallback allocator.
#pragma once

#if defined(TOLVO_SANITIZE)

#include "Runtime/Allocator/AllocatorBase.h"
#include "Runtime/Threads/Mutex.h"

class SanitizerHeapAllocator : public AllocatorBase
{
public:
    explicit SanitizerHeapAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    // Ownership is the sanitizer heap's own: true for the start of a live C library block.
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;

private:
    Mutex m_Mutex; // guards the counters
};

#endif
