// Provisional labelled allocation over the C library heap; the memory manager replaces it.
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdlib>
#include <cstring>

static const char* const kMemoryLabelNames[] = {
#define TOLVO_MEMORY_LABEL(name) #name,
    TOLVO_MEMORY_LABEL_LIST
#undef TOLVO_MEMORY_LABEL
};

const char* GetMemoryLabelName(MemoryLabel label)
{
    return label >= 0 && label < kMemLabelCount ? kMemoryLabelNames[label] : "Custom";
}

void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel, uint32_t, const char*, int)
{
    if (alignment < 16)
        alignment = 16;
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* CallocWithLabel(size_t count, size_t size, size_t alignment, MemoryLabel label, uint32_t options,
                      const char* file, int line)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    void* p = MallocWithLabel(count * size, alignment, label, options, file, line);
    if (p)
        std::memset(p, 0, count * size);
    return p;
}

void* ReallocWithLabel(void* ptr, size_t size, size_t, MemoryLabel, uint32_t, const char*, int)
{
    return std::realloc(ptr, size);
}

void FreeWithLabel(void* ptr, MemoryLabel)
{
    std::free(ptr);
}

void* NewWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return MallocWithLabel(size, alignment, label, kAllocateOptionNone, file, line);
}
