// ThreadsafeLinearAllocator: job temporary memory. Any thread allocates by a lock-free bump in the current
// block and frees from any thread; a block is recycled whole when its last allocation is freed. Allocations
// still live four frame maintenances after their frame are reported as leaks.
//
// Deliberate deviation for scaling (blocks of kThreadSpanModeMinBlockSize and more, as in the default set-up):
// a thread bumps the block once per 16 KB span and then allocates inside its span without shared atomics. The
// block's live count then counts spans, each span counts its own allocations, and the per-frame and live counts
// are sharded per thread and summed when read. The header's distance field then measures from the span's
// header; the allocated size (used bytes of blocks with a live count) includes spans a thread still holds.
// Smaller blocks keep one block bump per allocation.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/AllocatorBase.h"
#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Threads/Mutex.h"

class MemoryManager;

class ThreadsafeLinearAllocator : public AllocatorBase
{
public:
    static const char* const kInvalidPointerMessage; // "Invalid memory pointer was detected in ..."
    static const char* const kFrameLeakMessage;      // "Internal: JobTempAlloc has allocations that are more ..."
    static const char* const kRemainingLeakMessage;  // "Internal: There are remaining Allocations on the ..."

    static constexpr size_t kHeaderSize = 12;
    static constexpr uint32_t kLiveMagic = 0x0D06F00D;
    static constexpr uint32_t kFreedMagic = 0x0DCDCDCD;
    // The header's 8-bit block index limits the block count.
    static constexpr int kMaxBlockLimit = 256;
    // A block's used bytes and live count share one 64-bit word (used: low 40 bits, live: high 24 bits);
    // this block size keeps the live count of even the smallest allocations within 24 bits.
    static constexpr size_t kMaxBlockSize = size_t(1) << 27;
    // The header keeps the distance to the span start in 23 bits.
    static constexpr size_t kMaxAlignment = size_t(1) << 22;
    static constexpr int kFrameCount = 4;
    static constexpr size_t kThreadSpanSize = 16384;
    static constexpr size_t kSpanHeaderSize = 64;
    static constexpr size_t kThreadSpanModeMinBlockSize = 64 * kThreadSpanSize;
    // The header's 23-bit distance must reach from a span's header to any pointer in it.
    static constexpr size_t kThreadSpanModeMaxBlockSize = size_t(1) << 23;
    static constexpr int kCounterShards = 32;

    // manager: whose "TempOverflow" allocator serves the overflow (null = the process-wide manager).
    ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name, MemoryManager* manager = nullptr);
    ~ThreadsafeLinearAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetNumberOfAllocations() const override;
    void FrameMaintenance(bool cleanup) override;
    // Hands the calling thread's span back (its allocations stay valid); also done at thread exit.
    void ThreadCleanup() override;
    bool UsesThreadSpans() const { return m_SpanMode; }

    struct ThreadSpan; // opaque outside ThreadsafeLinearAllocator.cpp

    // Inspection for tests.
    int GetCurrentBlockIndex() const { return m_CurrentBlock.load(std::memory_order_acquire); }
    int GetBlockCount() const { return m_BlockCount.load(std::memory_order_acquire); }
    int GetLiveOverflowAllocations() const { return m_LiveOverflowAllocations.load(std::memory_order_relaxed); }
    size_t GetBlockSize() const { return m_BlockSize; }
    // Replaces the C library for new blocks (tests simulate refusals with it).
    typedef void* (*SystemAllocFunction)(size_t size, void* user);
    void SetSystemAllocFunction(SystemAllocFunction function, void* user);

private:
    struct Block
    {
        char* memory;
        // Used bytes (low 40 bits) and live allocations (high 24 bits), changed together.
        std::atomic<uint64_t> state;
    };
    static constexpr uint64_t kLiveUnit = uint64_t(1) << 40;
    static constexpr uint64_t kUsedMask = kLiveUnit - 1;

    struct SpanHeader;
    struct CounterShard;
    friend struct LinearThreadExit;

    bool AcquireFreshBlock(int excluded);
    // Reserves bytes in the current block, adding one to its live count; false when they must overflow.
    bool ReserveInBlock(size_t bytes, int& index, size_t& offset);
    void ReleaseBlockUnit(int index);
    void* AllocateInSpan(size_t size, size_t alignment, size_t span);
    void RetireThreadSpan(ThreadSpan& entry);
    CounterShard& Shard() const;
    void* AllocateOverflow(size_t span, size_t size, size_t alignment);
    void* FinishAllocation(char* spanStart, size_t size, size_t alignment, uint32_t blockIndex, bool overflow);
    void* FinishAt(char* user, char* spanStart, size_t size, uint32_t blockIndex, bool overflow);
    MemoryManager& Manager() const;

    Block* m_Blocks;
    std::atomic<int> m_CurrentBlock;
    std::atomic<int> m_BlockCount;
    std::atomic<int> m_LiveOverflowAllocations;
    size_t m_BlockSize;
    int m_MaxBlocks;
    Mutex m_Mutex;
    std::atomic<uint32_t> m_FrameIndex;
    // Per-frame (and, with thread spans, live) counts, one cache line per shard; threads pick a shard each.
    CounterShard* m_Shards;
    void* m_ShardMemory;
    bool m_SpanMode;
    // Links in the process-wide list of allocators that threads may hold spans of.
    ThreadsafeLinearAllocator* m_PrevLive;
    ThreadsafeLinearAllocator* m_NextLive;
    MemoryManager* m_Manager;
    SystemAllocFunction m_SystemAlloc;
    void* m_SystemAllocUser;
};
