// BuddyAllocator: hands out power-of-two ranges of a heap it does not own (offsets only), lock-free, so any
// thread may allocate and free at once. The Vulkan back end sub-allocates device memory with it.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"

// Handle bits 26-31 hold level + 1 (0 = no allocation), bits 0-25 the byte offset.
inline constexpr int kBuddyOffsetBits = 26;
inline constexpr uint32_t kBuddyOffsetMask = (1u << kBuddyOffsetBits) - 1u;
// Ranges of this many bytes or more cannot be expressed in a handle.
inline constexpr uint64_t kBuddyMaxManagedBytes = uint64_t(1) << kBuddyOffsetBits;

extern const char* const kBuddyAllocatorRangeTooLargeMessage;

class BuddyAllocator
{
public:
    BuddyAllocator() = default;
    ~BuddyAllocator() { Destroy(); }
    BuddyAllocator(const BuddyAllocator&) = delete;
    BuddyAllocator& operator=(const BuddyAllocator&) = delete;

    // False (and nothing set up) when count x maximum would not fit in the handle's offset bits.
    bool Initialize(MemoryLabel label, uint32_t minimumSize, uint32_t maximumSize, uint32_t topLevelBlockCount);
    // 0 when no block of that size is free or the size exceeds the maximum block size.
    uint32_t Allocate(uint32_t size);
    void Free(uint32_t handle);
    uint32_t GetBlockSize(uint32_t handle) const;
    bool IsFullyFree() const;
    void Destroy();

    static uint32_t GetOffset(uint32_t handle) { return handle & kBuddyOffsetMask; }
    uint32_t GetMinimumBlockSize() const { return m_MinimumBlockSize; }
    uint32_t GetMaximumBlockSize() const { return m_MaximumBlockSize; }
    int GetLevelCount() const { return m_Levels == nullptr ? 0 : m_TopLevel + 1; }
    int GetFreeBlockCount(int level) const;

private:
    struct Level
    {
        std::atomic<uint32_t>* bits; // a set bit is a free block
        MemoryLabel label;
        int32_t wordCount;
        int32_t wordCapacity;
        std::atomic<int32_t> freeCount;
        int32_t words;
        std::atomic<int32_t> hint;
    };

    int64_t TakeBlock(int level);
    void MarkFree(Level& level, uint32_t block);

    MemoryLabel m_Label = 0;
    Level* m_Levels = nullptr;
    uint32_t m_MinimumBlockSize = 0;
    uint32_t m_MaximumBlockSize = 0;
    uint32_t m_TopLevelBlockCount = 0;
    uint8_t m_Log2Minimum = 0;
    uint8_t m_Log2Maximum = 0;
    uint8_t m_TopLevel = 0;
};
