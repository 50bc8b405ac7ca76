// SanitizerHeapAllocator: the C library heap behind the AllocatorBase interface, for sanitizer builds.
#include "Runtime/Allocator/SanitizerHeapAllocator.h"

#if defined(TOLVO_SANITIZE)

#include <cstdlib>
#include <cstring>

// The sanitizer runtime's allocator queries (GCC ships no header for them).
extern "C" int __sanitizer_get_ownership(const volatile void* ptr);
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* ptr);

SanitizerHeapAllocator::SanitizerHeapAllocator(const char* name) : AllocatorBase(name)
{
}

void* SanitizerHeapAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    void* ptr = nullptr;
    if (posix_memalign(&ptr, alignment, size) != 0)
        return nullptr;
    Mutex::AutoLock lock(m_Mutex);
    m_TotalReservedBytes += size;
    RegisterAllocationData(size, 0);
    return ptr;
}

void* SanitizerHeapAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    if (!Contains(ptr))
        return nullptr;
    // realloc keeps only the C library's own alignment (16): larger alignments move by hand.
    const size_t oldSize = __sanitizer_get_allocated_size(ptr);
    return MoveToNewBlock(*this, *this, ptr, oldSize, size, alignment);
}

void SanitizerHeapAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

bool SanitizerHeapAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (!Contains(ptr))
        return false;
    const size_t size = __sanitizer_get_allocated_size(ptr);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_TotalReservedBytes -= size;
        RegisterDeallocationData(size, 0);
    }
    std::free(ptr);
    return true;
}

bool SanitizerHeapAllocator::Contains(const void* ptr)
{
    return ptr != nullptr && __sanitizer_get_ownership(ptr) != 0;
}

size_t SanitizerHeapAllocator::GetPtrSize(const void* ptr)
{
    return Contains(ptr) ? __sanitizer_get_allocated_size(ptr) : 0;
}

#endif
