// The common-string block (type and field names of serialized type descriptions, compiled into the program)
// and the CommonStringPool hash index over it. Serialized type trees refer to these strings by byte offset,
// so the block's content and order are part of the file format.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Containers/dynamic_array.h"

// 105 NUL-terminated strings back to back, the empty string last (its offset is the static empty text).
constexpr uint32_t kCommonStringBlockSize = 1094;
constexpr uint32_t kCommonStringCount = 105;
constexpr uint32_t kCommonStringEmptyOffset = 1093;
extern const char kCommonStringBlock[kCommonStringBlockSize];

inline bool IsCommonString(const char* text)
{
    return text >= kCommonStringBlock && text < kCommonStringBlock + kCommonStringBlockSize;
}

// 32-bit FNV-1a over the bytes (without the terminator).
uint32_t CommonStringHash(const char* text);

class CommonStringPool
{
public:
    static constexpr uint32_t kBucketCount = 20;

    struct Entry
    {
        uint32_t hash;
        const char* text;
    };

    // The process-wide pool, created and destroyed by runtime initialisation and clean-up (order -1).
    static void Create();
    static void Destroy();
    static CommonStringPool* Get();

    // The block's copy of text, or null. A pointer already inside the block is returned unchanged.
    const char* Lookup(const char* text) const;

    const dynamic_array<Entry>& GetBucket(uint32_t index) const { return m_Buckets[index]; }

private:
    CommonStringPool();

    MemoryLabel m_Label;
    dynamic_array<Entry> m_Buckets[kBucketCount];
};

// Initialise and clean-up functions of the pool's start-up record.
void CommonStringPoolInitialize(void* userData);
void CommonStringPoolCleanup(void* userData);
