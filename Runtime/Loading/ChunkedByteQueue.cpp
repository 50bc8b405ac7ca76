// Ring blocks, record placement and block hand-over of the chunked byte queue.
#include "Runtime/Loading/ChunkedByteQueue.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t result = 1;
    while (result < value && result < 0x80000000u)
        result <<= 1;
    return result;
}
}

ChunkedByteQueue::ChunkedByteQueue(uint32_t firstBlockSize, int32_t byteLimit, MemoryLabel label)
    : m_ByteLimit(byteLimit), m_FirstBlockSize(NextPowerOfTwo(firstBlockSize)), m_Label(label)
{
    m_ReadBlock = m_WriteBlock = CreateBlock(m_FirstBlockSize);
}

ChunkedByteQueue::~ChunkedByteQueue()
{
    FreeBlocks();
}

ChunkedByteQueue::Block* ChunkedByteQueue::CreateBlock(uint32_t size)
{
    Block* block = TOLVO_NEW(Block, m_Label)();
    block->capacity = NextPowerOfTwo(size);
    block->data = static_cast<char*>(MallocWithLabel(block->capacity, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    m_TotalCapacity.fetch_add(block->capacity, std::memory_order_relaxed);
    return block;
}

void ChunkedByteQueue::DestroyBlock(Block* block)
{
    m_TotalCapacity.fetch_sub(block->capacity, std::memory_order_relaxed);
    FreeWithLabel(block->data, m_Label);
    TOLVO_DELETE(block, m_Label);
}

void ChunkedByteQueue::FreeBlocks()
{
    Block* block = m_ReadBlock;
    while (block != nullptr)
    {
        Block* next = block->next.load(std::memory_order_acquire);
        DestroyBlock(block);
        block = next;
    }
    m_ReadBlock = m_WriteBlock = nullptr;
    m_PendingBytes.store(0, std::memory_order_release);
}

bool ChunkedByteQueue::Write(const void* record, uint32_t size)
{
    if (m_WriteBlock == nullptr)
        m_ReadBlock = m_WriteBlock = CreateBlock(m_FirstBlockSize);
    Block* block = m_WriteBlock;
    for (;;)
    {
        const uint32_t write = block->writePosition.load(std::memory_order_relaxed);
        const uint32_t read = block->readPosition.load(std::memory_order_acquire);
        const uint32_t free = block->capacity - (write - read);
        const uint32_t offset = write & (block->capacity - 1);
        const uint32_t contiguous = block->capacity - offset;
        // A record never straddles the end of the ring: a shorter run is skipped and counts as written.
        const uint32_t skipped = contiguous < size ? contiguous : 0;
        if (size + skipped <= free)
        {
            std::memcpy(block->data + (skipped != 0 ? 0 : offset), record, size);
            m_PendingBytes.fetch_add(size + skipped, std::memory_order_relaxed);
            // Publishes the record: the bytes are in place before the position moves.
            block->writePosition.store(write + skipped + size, std::memory_order_release);
            return true;
        }
        if (m_ByteLimit >= 0 && GetPendingBytes() >= static_cast<uint32_t>(m_ByteLimit))
            return false;
        // Each new block doubles the total capacity; the writer never returns to the old one.
        const uint32_t total = m_TotalCapacity.load(std::memory_order_relaxed);
        Block* next = CreateBlock(total > size ? total : size);
        block->next.store(next, std::memory_order_release);
        m_WriteBlock = next;
        block = next;
    }
}

const void* ChunkedByteQueue::Peek(uint32_t size)
{
    Block* block = m_ReadBlock;
    while (block != nullptr)
    {
        // Look at the successor first: once it exists the writer has finished with this block, so the write
        // position read afterwards is final.
        Block* next = block->next.load(std::memory_order_acquire);
        const uint32_t read = block->readPosition.load(std::memory_order_relaxed);
        const uint32_t write = block->writePosition.load(std::memory_order_acquire);
        uint32_t available = write - read;
        const uint32_t offset = read & (block->capacity - 1);
        const uint32_t contiguous = block->capacity - offset;
        if (contiguous < size && available >= contiguous && available != 0)
        {
            // The writer skipped this run to keep the record whole.
            block->readPosition.store(read + contiguous, std::memory_order_release);
            m_PendingBytes.fetch_sub(contiguous, std::memory_order_release);
            continue;
        }
        if (available >= size)
            return block->data + offset;
        if (next == nullptr)
            return nullptr;
        // Drained and superseded: the reader frees it.
        m_ReadBlock = next;
        DestroyBlock(block);
        block = next;
    }
    return nullptr;
}

void ChunkedByteQueue::Consume(uint32_t size)
{
    Block* block = m_ReadBlock;
    const uint32_t read = block->readPosition.load(std::memory_order_relaxed);
    block->readPosition.store(read + size, std::memory_order_release);
    m_PendingBytes.fetch_sub(size, std::memory_order_release);
}

bool ChunkedByteQueue::Read(void* record, uint32_t size)
{
    const void* data = Peek(size);
    if (data == nullptr)
        return false;
    std::memcpy(record, data, size);
    Consume(size);
    return true;
}
