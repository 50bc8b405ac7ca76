// A standard-library allocator over the "Serialization" memory label, for the ordered registries that the
// back ends consult (type converters, field renames).
#pragma once

#include <cstddef>
#include <limits>

#include "Runtime/Allocator/MemoryManager.h"

template <class T>
struct SerializationAllocator
{
    typedef T value_type;
    SerializationAllocator() = default;
    template <class U>
    SerializationAllocator(const SerializationAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T))
            return nullptr;
        return static_cast<T*>(MallocWithLabel(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemSerialization));
    }
    void deallocate(T* p, size_t) { FreeWithLabel(p, kMemSerialization); }
    template <class U>
    bool operator==(const SerializationAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const SerializationAllocator<U>&) const
    {
        return false;
    }
};

// Orders static texts by their bytes.
struct SerializationTextLess
{
    bool operator()(const char* a, const char* b) const { return __builtin_strcmp(a, b) < 0; }
};
