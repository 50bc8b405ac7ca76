#include "Runtime/Profiler/ProfilerBlockPool.h"

#include <new>

#include "Runtime/Allocator/MemoryManager.h"

ProfilerBlockPool::ProfilerBlockPool(MemoryLabel label, uint32_t blockSize, uint32_t count)
    : m_FreeList(CreateLockFreeStack()), m_SpareDescriptors(CreateLockFreeStack()),
      m_InitialBytes(blockSize * count), m_KeepFreeLimit(blockSize * count),
      m_OverflowThreshold(10 * blockSize * count), m_BlockSize(blockSize), m_Label(label)
{
    for (uint32_t i = 0; i < count; ++i)
        m_FreeList->Push(MakeBlock(blockSize));
    m_FreeBytes.store(blockSize * count, std::memory_order_relaxed);
}

ProfilerBlockPool::~ProfilerBlockPool()
{
    for (LockFreeStackNode* node = m_FreeList->PopAll(); node != nullptr;)
    {
        LockFreeStackNode* next = node->next;
        ProfilerBlock* block = static_cast<ProfilerBlock*>(node);
        FreeWithLabel(block->data, m_Label);
        block->~ProfilerBlock();
        FreeWithLabel(block, m_Label);
        node = next;
    }
    for (LockFreeStackNode* node = m_SpareDescriptors->PopAll(); node != nullptr;)
    {
        LockFreeStackNode* next = node->next;
        static_cast<ProfilerBlock*>(node)->~ProfilerBlock();
        FreeWithLabel(node, m_Label);
        node = next;
    }
    DestroyLockFreeStack(m_FreeList);
    DestroyLockFreeStack(m_SpareDescriptors);
}

void ProfilerBlockPool::SetKeepFreeLimit(uint32_t bytes)
{
    m_KeepFreeLimit.store(bytes > m_InitialBytes ? bytes : m_InitialBytes, std::memory_order_relaxed);
}

void ProfilerBlockPool::SetOverflowThreshold(uint32_t bytes)
{
    const uint32_t keep = GetKeepFreeLimit();
    m_OverflowThreshold.store(bytes > keep ? bytes : keep, std::memory_order_relaxed);
}

void ProfilerBlockPool::SetThresholdCallback(ThresholdCallback callback, void* userData)
{
    // Cleared first and set last, so a writer never pairs a callback with another one's user data.
    m_Callback.store(nullptr, std::memory_order_release);
    m_CallbackUserData.store(userData, std::memory_order_release);
    m_Callback.store(callback, std::memory_order_release);
}

void ProfilerBlockPool::Report(bool crossedUpward)
{
    if (ThresholdCallback callback = m_Callback.load(std::memory_order_acquire))
        callback(crossedUpward, m_CallbackUserData.load(std::memory_order_acquire));
}

ProfilerBlock* ProfilerBlockPool::NewDescriptor()
{
    if (LockFreeStackNode* spare = m_SpareDescriptors->Pop())
        return static_cast<ProfilerBlock*>(spare);
    void* memory = MallocWithLabel(sizeof(ProfilerBlock), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) ProfilerBlock();
}

ProfilerBlock* ProfilerBlockPool::MakeBlock(uint32_t size)
{
    ProfilerBlock* block = NewDescriptor();
    block->next = nullptr;
    block->data = static_cast<uint8_t*>(MallocWithLabel(size, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    block->usedSize = 0;
    block->capacity = size;
    block->references.store(1, std::memory_order_relaxed);
    const uint64_t old = m_TotalBytes.fetch_add(size, std::memory_order_acq_rel);
    const uint64_t threshold = GetOverflowThreshold();
    if (old <= threshold && threshold < old + size)
        Report(true);
    return block;
}

void ProfilerBlockPool::FreeBlock(ProfilerBlock* block)
{
    const uint32_t capacity = block->capacity;
    FreeWithLabel(block->data, m_Label);
    block->data = nullptr;
    block->capacity = 0;
    m_SpareDescriptors->Push(block);
    const uint64_t old = m_TotalBytes.fetch_sub(capacity, std::memory_order_acq_rel);
    const uint64_t midpoint = (static_cast<uint64_t>(GetOverflowThreshold()) + GetKeepFreeLimit()) / 2;
    if (old - capacity <= midpoint && midpoint < old)
        Report(false);
}

ProfilerBlock* ProfilerBlockPool::Acquire(uint32_t minimumSize)
{
    if (minimumSize <= m_BlockSize)
    {
        if (LockFreeStackNode* node = m_FreeList->Pop())
        {
            ProfilerBlock* block = static_cast<ProfilerBlock*>(node);
            m_FreeBytes.fetch_sub(block->capacity, std::memory_order_acq_rel);
            // A preallocated block smaller than the request cannot serve it.
            if (block->capacity >= minimumSize)
                return block;
            FreeBlock(block);
        }
        return MakeBlock(m_BlockSize);
    }
    if (minimumSize > kProfilerLargestBlock)
        return nullptr;
    return MakeBlock(minimumSize);
}

void ProfilerBlockPool::Release(ProfilerBlock* block)
{
    if (block == nullptr)
        return;
    if (m_FreeBytes.load(std::memory_order_acquire) < GetKeepFreeLimit())
    {
        m_FreeBytes.fetch_add(block->capacity, std::memory_order_acq_rel);
        m_FreeList->Push(block);
        return;
    }
    FreeBlock(block);
}

void ProfilerBlockPool::Preallocate(uint32_t count, uint32_t size)
{
    for (uint32_t i = 0; i < count; ++i)
        m_FreeList->Push(MakeBlock(size));
    m_FreeBytes.store(count * size, std::memory_order_relaxed);
}
