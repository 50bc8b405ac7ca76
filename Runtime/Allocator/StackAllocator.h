// StackAllocator: one thread's temporary memory ("TempAlloc"), a last-in-first-out stack over one block.
// Requests that do not fit go to the allocator of a fallback label.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/AllocatorBase.h"
#include "Runtime/Allocator/MemoryLabel.h"

class MemoryManager;

class StackAllocator final : public AllocatorBase
{
public:
    // Header before every user pointer: the previous top and (size << 1 | freed flag). Both words are
    // pointer-sized on this host.
    static constexpr size_t kHeaderSize = 2 * sizeof(void*);
    // Block sizes below this are refused through the memory manager's request entry point.
    static constexpr size_t kMinimumRequestedBlockSize = 1048576;

    // manager: whose label table names the fallback allocator (null = the process-wide manager).
    StackAllocator(size_t blockSize, MemoryLabel fallbackLabel, const char* name, MemoryManager* manager = nullptr);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    // Always true: a pointer outside the block is handed to the fallback allocator.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    void FrameMaintenance(bool cleanup) override;

    // Applied at once when the stack is empty, else recorded for the next frame maintenance with an empty stack.
    void SetRequestedBlockSize(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetRequestedBlockSize() const { return m_RequestedBlockSize; }
    MemoryLabel GetFallbackLabel() const { return m_FallbackLabel; }
    bool IsEmpty() const { return m_Top == nullptr; }
    const void* GetTop() const { return m_Top; }

private:
    struct Header
    {
        char* previousTop;
        size_t sizeAndFreed;
    };
    static Header* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) - kHeaderSize);
    }
    static size_t SizeOf(const void* ptr) { return HeaderOf(ptr)->sizeAndFreed >> 1; }
    bool InBlock(const void* ptr) const
    {
        const char* p = static_cast<const char*>(ptr);
        return p >= m_Block && p < m_Block + m_BlockSize;
    }
    char* TopEnd() const { return m_Top ? m_Top + SizeOf(m_Top) : m_Block; }
    AllocatorBase* FallbackAllocator() const;
    void ResizeBlock(size_t size);

    char* m_Block;
    size_t m_BlockSize;
    size_t m_RequestedBlockSize;
    MemoryLabel m_FallbackLabel;
    char* m_Top;
    MemoryManager* m_Manager;
};
