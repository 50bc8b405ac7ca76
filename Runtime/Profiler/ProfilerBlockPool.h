// Profiler data moves in blocks: the pool hands out and takes back block memory, keeps a bounded reserve of
// free blocks, and tells its owner when the memory in flight crosses a high-water mark (the receiver cannot
// keep up) and when it falls back below the midpoint.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Threads/LockFreeStack.h"

// One block: its link is the first word (free lists), then the memory and its sizes. Holders count through an
// atomic reference count: the dispatcher and the streams change it from different threads.
struct ProfilerBlock : LockFreeStackNode
{
    uint8_t* data = nullptr;            // 16-byte aligned
    uint32_t usedSize = 0;              // bytes that hold data, set when the writer closes the block
    uint32_t capacity = 0;              // bytes of memory
    std::atomic<uint32_t> references{0};
};

static constexpr uint32_t kProfilerLargestBlock = 0x800000; // 8 MiB

class ProfilerBlockPool
{
public:
    typedef void (*ThresholdCallback)(bool crossedUpward, void* userData);

    // count standard blocks of blockSize are made up front; keep-free limit = their bytes, overflow threshold
    // ten times that, until changed.
    ProfilerBlockPool(MemoryLabel label, uint32_t blockSize, uint32_t count);
    // Frees every free block; blocks still held elsewhere are not the pool's to free.
    ~ProfilerBlockPool();
    ProfilerBlockPool(const ProfilerBlockPool&) = delete;
    ProfilerBlockPool& operator=(const ProfilerBlockPool&) = delete;

    // The larger of bytes and the initial bytes.
    void SetKeepFreeLimit(uint32_t bytes);
    // The larger of bytes and the keep-free limit.
    void SetOverflowThreshold(uint32_t bytes);
    void SetThresholdCallback(ThresholdCallback callback, void* userData);

    // A block of at least minimumSize bytes: from the free list or a new standard block when it is no larger
    // than a standard block, else a new block of exactly that size; null above 8 MiB.
    ProfilerBlock* Acquire(uint32_t minimumSize);
    // Back to the free list while the free bytes are below the keep-free limit, else freed.
    void Release(ProfilerBlock* block);
    void Preallocate(uint32_t count, uint32_t size);

    uint32_t GetFreeBytes() const { return m_FreeBytes.load(std::memory_order_relaxed); }
    uint32_t GetTotalBytes() const { return m_TotalBytes.load(std::memory_order_relaxed); }
    uint32_t GetKeepFreeLimit() const { return m_KeepFreeLimit.load(std::memory_order_relaxed); }
    uint32_t GetOverflowThreshold() const { return m_OverflowThreshold.load(std::memory_order_relaxed); }
    uint32_t GetBlockSize() const { return m_BlockSize; }

private:
    ProfilerBlock* MakeBlock(uint32_t size);
    void FreeBlock(ProfilerBlock* block);
    ProfilerBlock* NewDescriptor();

    LockFreeStack* m_FreeList;
    // Descriptors of freed blocks: a concurrent pop may still read a descriptor's link, so descriptors are
    // recycled while the pool lives and freed only with it.
    LockFreeStack* m_SpareDescriptors;
    std::atomic<uint32_t> m_FreeBytes{0};
    std::atomic<uint32_t> m_TotalBytes{0};
    uint32_t m_InitialBytes;
    // Limits and callback change on the owner's thread while writers on any thread read them.
    std::atomic<uint32_t> m_KeepFreeLimit;
    std::atomic<uint32_t> m_OverflowThreshold;
    uint32_t m_BlockSize;
    std::atomic<ThresholdCallback> m_Callback{nullptr};
    std::atomic<void*> m_CallbackUserData{nullptr};
    void Report(bool crossedUpward);
    MemoryLabel m_Label;
};
