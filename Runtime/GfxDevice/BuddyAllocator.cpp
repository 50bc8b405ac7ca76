// The lock-free buddy allocator: one bit array per level, every change a compare-and-swap.
#include "Runtime/GfxDevice/BuddyAllocator.h"

#include <bit>
#include <cstdio>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kBuddyAllocatorRangeTooLargeMessage =
    "BuddyAllocator: %u blocks of %u bytes exceed the range a handle can address";

namespace
{
uint64_t NextPowerOfTwo(uint64_t v)
{
    return v <= 1 ? 1 : std::bit_ceil(v);
}
}

bool BuddyAllocator::Initialize(MemoryLabel label, uint32_t minimumSize, uint32_t maximumSize,
                                uint32_t topLevelBlockCount)
{
    Destroy();
    const uint64_t minimum = NextPowerOfTwo(minimumSize);
    const uint64_t maximum = NextPowerOfTwo(maximumSize > minimum ? maximumSize : minimum);
    const uint64_t count = topLevelBlockCount == 0 ? 1 : topLevelBlockCount;
    // Block offsets live in 26 handle bits: a larger range would hand out offsets that wrap into the level
    // bits and free the wrong block later.
    if (maximum * count >= kBuddyMaxManagedBytes)
    {
        char message[160];
        std::snprintf(message, sizeof(message), kBuddyAllocatorRangeTooLargeMessage, static_cast<unsigned>(count),
                      static_cast<unsigned>(maximum));
        ErrorString(message);
        return false;
    }
    m_Label = label;
    m_MinimumBlockSize = static_cast<uint32_t>(minimum);
    m_MaximumBlockSize = static_cast<uint32_t>(maximum);
    m_TopLevelBlockCount = static_cast<uint32_t>(count);
    m_Log2Minimum = static_cast<uint8_t>(std::countr_zero(minimum));
    m_Log2Maximum = static_cast<uint8_t>(std::countr_zero(maximum));
    m_TopLevel = static_cast<uint8_t>(m_Log2Maximum - m_Log2Minimum);

    const int levelCount = m_TopLevel + 1;
    const uint64_t blocks = NextPowerOfTwo(maximum * count) / minimum;
    m_Levels = static_cast<Level*>(TOLVO_MALLOC(label, sizeof(Level) * levelCount));
    for (int l = 0; l < levelCount; ++l)
    {
        const uint64_t levelBlocks = blocks >> l;
        const int32_t words = static_cast<int32_t>((levelBlocks + 31) / 32);
        Level* level = new (&m_Levels[l]) Level();
        level->label = kMemDynamicArray;
        level->bits = static_cast<std::atomic<uint32_t>*>(
            TOLVO_MALLOC(kMemDynamicArray, sizeof(std::atomic<uint32_t>) * static_cast<size_t>(words)));
        for (int32_t w = 0; w < words; ++w)
            new (&level->bits[w]) std::atomic<uint32_t>(0u);
        level->wordCount = words;
        level->wordCapacity = words;
        level->words = words;
        level->freeCount.store(0, std::memory_order_relaxed);
        level->hint.store(0, std::memory_order_relaxed);
    }
    Level& top = m_Levels[m_TopLevel];
    for (uint32_t i = 0; i < m_TopLevelBlockCount; ++i)
        top.bits[i / 32].fetch_or(1u << (i % 32), std::memory_order_relaxed);
    top.freeCount.store(static_cast<int32_t>(m_TopLevelBlockCount), std::memory_order_relaxed);
    // Other threads receive the allocator through whatever hands it over (a lock, a thread start), which
    // orders these plain stores before their first use; no fence is needed here.
    top.hint.store(static_cast<int32_t>((m_TopLevelBlockCount - 1) / 32), std::memory_order_relaxed);
    return true;
}

void BuddyAllocator::Destroy()
{
    if (m_Levels == nullptr)
        return;
    for (int l = 0; l <= m_TopLevel; ++l)
    {
        TOLVO_FREE(m_Levels[l].label, m_Levels[l].bits);
        m_Levels[l].~Level();
    }
    TOLVO_FREE(m_Label, m_Levels);
    m_Levels = nullptr;
}

void BuddyAllocator::MarkFree(Level& level, uint32_t block)
{
    level.bits[block / 32].fetch_or(1u << (block % 32), std::memory_order_acq_rel);
    level.freeCount.fetch_add(1, std::memory_order_acq_rel);
    level.hint.store(static_cast<int32_t>(block / 32), std::memory_order_relaxed);
}

int64_t BuddyAllocator::TakeBlock(int l)
{
    if (l > m_TopLevel)
        return -1;
    Level& level = m_Levels[l];
    if (level.freeCount.load(std::memory_order_acquire) != 0)
    {
        const int32_t hint = level.hint.load(std::memory_order_relaxed);
        for (int32_t pass = -1; pass < level.words; ++pass)
        {
            const int32_t w = pass < 0 ? hint : pass;
            if (w < 0 || w >= level.words)
                continue;
            uint32_t word = level.bits[w].load(std::memory_order_acquire);
            while (word != 0)
            {
                const uint32_t bit = static_cast<uint32_t>(std::countr_zero(word));
                if (level.bits[w].compare_exchange_weak(word, word & ~(1u << bit), std::memory_order_acq_rel,
                                                        std::memory_order_acquire))
                {
                    level.freeCount.fetch_sub(1, std::memory_order_acq_rel);
                    return static_cast<int64_t>(w) * 32 + bit;
                }
            }
        }
    }
    const int64_t parent = TakeBlock(l + 1);
    if (parent < 0)
        return -1;
    MarkFree(level, static_cast<uint32_t>(parent * 2 + 1));
    return parent * 2;
}

uint32_t BuddyAllocator::Allocate(uint32_t size)
{
    if (m_Levels == nullptr || size > m_MaximumBlockSize)
        return 0;
    int l = 0;
    if (size > m_MinimumBlockSize)
        l = std::countr_zero(std::bit_ceil(size)) - m_Log2Minimum;
    const int64_t block = TakeBlock(l);
    if (block < 0)
        return 0;
    return (static_cast<uint32_t>(l + 1) << kBuddyOffsetBits) |
           (static_cast<uint32_t>(block) << (l + m_Log2Minimum));
}

void BuddyAllocator::Free(uint32_t handle)
{
    if (handle < (1u << kBuddyOffsetBits) || m_Levels == nullptr)
        return;
    int l = static_cast<int>(handle >> kBuddyOffsetBits) - 1;
    if (l > m_TopLevel)
        return;
    uint32_t i = (handle & kBuddyOffsetMask) >> (l + m_Log2Minimum);
    for (;;)
    {
        Level& level = m_Levels[l];
        if (l == m_TopLevel)
        {
            MarkFree(level, i);
            return;
        }
        std::atomic<uint32_t>& bits = level.bits[i / 32];
        const uint32_t own = 1u << (i % 32);
        const uint32_t buddy = 1u << ((i ^ 1u) % 32);
        uint32_t word = bits.load(std::memory_order_acquire);
        bool merged;
        for (;;)
        {
            merged = (word & buddy) != 0;
            const uint32_t next = merged ? (word & ~buddy) : (word | own);
            if (bits.compare_exchange_weak(word, next, std::memory_order_acq_rel, std::memory_order_acquire))
                break;
        }
        level.freeCount.fetch_add(merged ? -1 : 1, std::memory_order_acq_rel);
        if (!merged)
            return;
        level.hint.store(static_cast<int32_t>(i / 32), std::memory_order_relaxed);
        ++l;
        i >>= 1;
    }
}

uint32_t BuddyAllocator::GetBlockSize(uint32_t handle) const
{
    if (handle < (1u << kBuddyOffsetBits))
        return 0;
    return m_MinimumBlockSize << ((handle >> kBuddyOffsetBits) - 1);
}

bool BuddyAllocator::IsFullyFree() const
{
    return m_Levels != nullptr &&
           m_Levels[m_TopLevel].freeCount.load(std::memory_order_acquire) ==
               static_cast<int32_t>(m_TopLevelBlockCount);
}

int BuddyAllocator::GetFreeBlockCount(int level) const
{
    if (m_Levels == nullptr || level < 0 || level > m_TopLevel)
        return 0;
    return m_Levels[level].freeCount.load(std::memory_order_acquire);
}
