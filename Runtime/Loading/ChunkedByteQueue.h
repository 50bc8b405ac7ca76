// ChunkedByteQueue: a single-producer single-consumer queue of fixed-size records, a linked list of ring
// buffers (power-of-two capacities) that grows geometrically and never blocks. The loading thread writes the
// ids of loaded objects into it and the main thread integrates them as they arrive.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"

class ChunkedByteQueue
{
public:
    // firstBlockSize is rounded up to a power of two; byteLimit -1 = no limit.
    ChunkedByteQueue(uint32_t firstBlockSize, int32_t byteLimit, MemoryLabel label);
    ~ChunkedByteQueue();
    ChunkedByteQueue(const ChunkedByteQueue&) = delete;
    ChunkedByteQueue& operator=(const ChunkedByteQueue&) = delete;

    // Writer: appends one record (never split across the end of a ring). False only when the byte limit is
    // reached.
    bool Write(const void* record, uint32_t size);
    // Reader: the next record of size bytes, valid until Consume; null when none is pending.
    const void* Peek(uint32_t size);
    void Consume(uint32_t size);
    // Reader: Peek, copy, Consume; false when none is pending.
    bool Read(void* record, uint32_t size);

    // Written and not yet read, skipped ring ends included.
    uint32_t GetPendingBytes() const { return m_PendingBytes.load(std::memory_order_acquire); }
    uint32_t GetTotalCapacity() const { return m_TotalCapacity.load(std::memory_order_relaxed); }
    // Frees every block; only when neither side is using the queue (a later write starts a new first block).
    void FreeBlocks();

private:
    struct Block
    {
        char* data;
        uint32_t capacity;
        std::atomic<uint32_t> readPosition{0};
        std::atomic<uint32_t> writePosition{0};
        std::atomic<Block*> next{nullptr};
    };
    Block* CreateBlock(uint32_t size);
    void DestroyBlock(Block* block);

    int32_t m_ByteLimit;
    uint32_t m_FirstBlockSize;
    MemoryLabel m_Label;
    std::atomic<uint32_t> m_TotalCapacity{0};
    std::atomic<uint32_t> m_PendingBytes{0};
    Block* m_ReadBlock = nullptr;  // reader's side
    Block* m_WriteBlock = nullptr; // writer's side
};
