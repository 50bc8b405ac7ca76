// GrowableBuffer: a growable byte buffer with 64-byte-aligned labelled storage, the write stream of command
// buffers. Users append records at 4-byte-aligned positions and maintain `used` themselves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"

class GrowableBuffer
{
public:
    static constexpr size_t kAlignment = 64;
    // Capacity and used are 32-bit: growth past this is refused.
    static constexpr size_t kMaxCapacity = 0xFFFFFFFFu;

    GrowableBuffer(MemoryLabel label, uint32_t initialCapacity, uint32_t minimumGrowth);
    GrowableBuffer(const GrowableBuffer& other);
    GrowableBuffer& operator=(const GrowableBuffer&) = delete;
    ~GrowableBuffer();

    // capacity += max(minimum growth, requiredEnd - writePosition), and at least up to requiredEnd. False (the
    // storage unchanged) when the capacity would pass 32 bits or the storage cannot grow.
    bool Grow(size_t writePosition, size_t requiredEnd);
    // The usual append: a record of size bytes at the next 4-byte-aligned position; null when it cannot grow.
    void* Append(uint32_t size);

    MemoryLabel label;
    char* data;
    uint32_t capacity;
    uint32_t used;
    uint32_t minimumGrowth;
};
