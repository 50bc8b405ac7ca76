// StackAllocator: bump allocation with a per-allocation header, release in stack order, deferred block resizing.
#include "Runtime/Allocator/StackAllocator.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
inline char* AlignUp(char* ptr, size_t alignment)
{
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(ptr) + alignment - 1) & ~uintptr_t(alignment - 1));
}
inline size_t FallbackAlignment(size_t alignment)
{
    return alignment < 16 ? 16 : ((alignment + 15) & ~size_t(15));
}
} // namespace

StackAllocator::StackAllocator(size_t blockSize, MemoryLabel fallbackLabel, const char* name, MemoryManager* manager)
    : AllocatorBase(name)
    , m_Block(static_cast<char*>(SystemAlignedAlloc(blockSize)))
    , m_BlockSize(m_Block ? blockSize : 0)
    , m_RequestedBlockSize(blockSize)
    , m_FallbackLabel(fallbackLabel)
    , m_Top(nullptr)
    , m_Manager(manager)
{
    m_TotalReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    SystemFree(m_Block);
}

AllocatorBase* StackAllocator::FallbackAllocator() const
{
    MemoryManager& manager = m_Manager ? *m_Manager : GetMemoryManager();
    AllocatorBase* allocator = manager.GetAllocator(m_FallbackLabel);
    return allocator ? allocator : manager.GetFallbackAllocator();
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    char* alignedStart = AlignUp(TopEnd(), alignment);
    const size_t used = static_cast<size_t>(alignedStart - m_Block);
    if (m_Block && used < m_BlockSize)
    {
        const size_t headerSpace = (alignment + kHeaderSize - 1) & ~(alignment - 1);
        const size_t needed = (size + headerSpace + alignment - 1) & ~(alignment - 1);
        // Checked on the full value: a huge size cannot wrap past the comparison.
        if (size <= m_BlockSize && needed <= m_BlockSize - used)
        {
            char* user = alignedStart + headerSpace;
            Header* header = HeaderOf(user);
            header->sizeAndFreed = size << 1;
            header->previousTop = m_Top;
            RegisterAllocationData(size, kHeaderSize);
            m_Top = user;
            return user;
        }
    }
    return FallbackAllocator()->Allocate(size, FallbackAlignment(alignment));
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    char* p = static_cast<char*>(ptr);
    if (p == m_Top)
    {
        RegisterDeallocationData(SizeOf(p), kHeaderSize);
        HeaderOf(p)->sizeAndFreed |= 1;
        // Popping the top also releases every freed allocation directly beneath it.
        do
            m_Top = HeaderOf(m_Top)->previousTop;
        while (m_Top && (HeaderOf(m_Top)->sizeAndFreed & 1));
        return true;
    }
    if (!InBlock(p))
    {
        FallbackAllocator()->Deallocate(ptr);
        return true;
    }
    RegisterDeallocationData(SizeOf(p), kHeaderSize);
    HeaderOf(p)->sizeAndFreed |= 1;
    return true;
}

void StackAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    char* p = static_cast<char*>(ptr);
    if (!InBlock(p))
        return FallbackAllocator()->Reallocate(ptr, size, FallbackAlignment(alignment));

    char* alignedEnd = AlignUp(TopEnd(), alignment);
    const size_t endOffset = static_cast<size_t>(alignedEnd - m_Block);
    const size_t freeSpace = endOffset < m_BlockSize ? m_BlockSize - endOffset : 0;
    const size_t oldSize = SizeOf(p);
    const bool misaligned = (reinterpret_cast<uintptr_t>(p) & (alignment - 1)) != 0;
    if ((p != m_Top && size > oldSize) || misaligned || size >= oldSize + freeSpace)
    {
        return MoveToNewBlock(*this, *this, p, oldSize, size, alignment);
    }
    Header* header = HeaderOf(p);
    header->sizeAndFreed = (size << 1) | (header->sizeAndFreed & 1);
    m_TotalAllocatedBytes = m_TotalAllocatedBytes + size - oldSize;
    if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
        m_PeakAllocatedBytes = m_TotalAllocatedBytes;
    return p;
}

bool StackAllocator::Contains(const void* ptr)
{
    if (ptr != nullptr && ptr == m_Top)
        return true;
    if (m_Top != nullptr)
        return InBlock(ptr);
    return FallbackAllocator()->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr)
{
    return SizeOf(ptr);
}

void StackAllocator::ResizeBlock(size_t size)
{
    // The stack is empty, so the contents do not matter.
    char* block = static_cast<char*>(SystemRealloc(m_Block, size));
    if (block == nullptr)
        return; // the old block stays
    m_Block = block;
    m_BlockSize = size;
    m_TotalReservedBytes = size;
}

void StackAllocator::SetRequestedBlockSize(size_t size)
{
    m_RequestedBlockSize = size;
    if (m_Top == nullptr && size != m_BlockSize)
        ResizeBlock(size);
}

void StackAllocator::FrameMaintenance(bool cleanup)
{
    (void)cleanup;
    if (m_RequestedBlockSize != m_BlockSize && m_Top == nullptr)
        ResizeBlock(m_RequestedBlockSize);
}
