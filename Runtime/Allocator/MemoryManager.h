// Labelled allocation: the global entry points through which every heap block of the engine is taken.
#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Allocator/MemoryLabel.h"

void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel label, uint32_t options = kAllocateOptionNone,
                      const char* file = "", int line = 0);
void* CallocWithLabel(size_t count, size_t size, size_t alignment, MemoryLabel label,
                      uint32_t options = kAllocateOptionNone, const char* file = "", int line = 0);
void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label,
                       uint32_t options = kAllocateOptionNone, const char* file = "", int line = 0);
void FreeWithLabel(void* ptr, MemoryLabel label);
// Used before the placement construction of engine objects (label before alignment).
void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file = "", int line = 0);

const char* GetMemoryLabelName(MemoryLabel label);

#define TOLVO_MALLOC(label, size) MallocWithLabel((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVO_MALLOC_ALIGNED(label, size, align) \
    MallocWithLabel((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVO_REALLOC(label, ptr, size) \
    ReallocWithLabel((ptr), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVO_FREE(label, ptr) FreeWithLabel((ptr), (label))

// Engine objects: TOLVO_NEW(Type, label)(constructor arguments); TOLVO_DELETE(pointer, label).
#define TOLVO_NEW(type, label) new (NewWithLabel(sizeof(type), (label), alignof(type), __FILE__, __LINE__)) type
template <class T>
inline void TolvoDelete(T* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    FreeWithLabel(const_cast<void*>(static_cast<const void*>(ptr)), label);
}
#define TOLVO_DELETE(ptr, label) TolvoDelete((ptr), (label))
