// SystemAllocator: every block straight from the C library heap ("systemallocator" mode). A radix bitmap
// over the address space records each live user pointer, so the allocator can answer Contains.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/AllocatorBase.h"
#include "Runtime/Threads/Mutex.h"

class SystemAllocator : public AllocatorBase
{
public:
    // Word before the user pointer: requested size << 1 | padding flag; pointer-sized on this host.
    static constexpr size_t kHeaderSize = sizeof(size_t);
    // Counted per block in the reserved and bookkeeping bytes.
    static constexpr size_t kPerBlockOverhead = 16 + kHeaderSize - 1;

    // The bitmap covers 48-bit user-space addresses, one bit per 16-byte granule: three levels of
    // 1024-entry tables indexed by address bits 38..47, 28..37 and 18..27, then a leaf of 512 words of 32 bits
    // (bits 4..17). Each table ends with the count of blocks registered beneath it.
    static constexpr int kTableEntries = 1024;
    static constexpr int kLeafWords = 512;
    static constexpr size_t kTableBytes = (kTableEntries + 1) * sizeof(void*);
    static constexpr size_t kLeafBytes = kLeafWords * sizeof(uint32_t) + sizeof(size_t);

    explicit SystemAllocator(const char* name);
    ~SystemAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookkeepingMemorySize() const override;
    size_t GetNumberOfAllocations() const override;

private:
    struct Table
    {
        void* entries[kTableEntries];
        size_t count;
    };
    struct Leaf
    {
        uint32_t bits[kLeafWords];
        size_t count;
    };

    // Under the mutex. False when the address lies outside the bitmap's range or a table could not be had.
    bool Register(const char* user, size_t size);
    void Unregister(const char* user, size_t size);
    bool IsRegistered(const char* user) const;
    static char* LayOut(char* block, size_t size, size_t alignment);

    Table* m_Root;
    mutable Mutex m_Mutex;
};
