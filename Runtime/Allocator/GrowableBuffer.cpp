// GrowableBuffer: 64-byte-aligned labelled storage grown by at least the minimum growth.
#include "Runtime/Allocator/GrowableBuffer.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

GrowableBuffer::GrowableBuffer(MemoryLabel bufferLabel, uint32_t initialCapacity, uint32_t growth)
    : label(bufferLabel)
    , data(static_cast<char*>(MallocWithLabel(initialCapacity, kAlignment, bufferLabel)))
    , capacity(data ? initialCapacity : 0)
    , used(0)
    , minimumGrowth(growth)
{
}

GrowableBuffer::GrowableBuffer(const GrowableBuffer& other)
    : label(other.label)
    , data(static_cast<char*>(MallocWithLabel(other.capacity, kAlignment, other.label)))
    , capacity(data ? other.capacity : 0)
    , used(data ? other.used : 0)
    , minimumGrowth(other.minimumGrowth)
{
    if (data && other.data)
        std::memcpy(data, other.data, used);
}

GrowableBuffer::~GrowableBuffer()
{
    FreeWithLabel(data, label);
}

bool GrowableBuffer::Grow(size_t writePosition, size_t requiredEnd)
{
    const size_t wanted = requiredEnd > writePosition ? requiredEnd - writePosition : 0;
    size_t newCapacity = size_t(capacity) + (wanted > minimumGrowth ? wanted : size_t(minimumGrowth));
    if (newCapacity < requiredEnd)
        newCapacity = requiredEnd; // a write position past the capacity (used rounded up to 4)
    if (newCapacity > kMaxCapacity)
        return false;
    char* grown = static_cast<char*>(ReallocWithLabel(data, newCapacity, kAlignment, label));
    if (grown == nullptr)
        return false;
    data = grown;
    capacity = static_cast<uint32_t>(newCapacity);
    return true;
}

void* GrowableBuffer::Append(uint32_t size)
{
    const size_t writePosition = (size_t(used) + 3) & ~size_t(3);
    const size_t end = writePosition + size;
    if (capacity < end && !Grow(writePosition, end))
        return nullptr;
    used = static_cast<uint32_t>(end);
    return data + writePosition;
}
