#include "Runtime/Threads/LockFreeRecordRing.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"

static inline uint32_t RoundUp4(uint32_t value)
{
    return (value + 3u) & ~3u;
}

bool LockFreeRecordRing::Initialize(uint32_t capacity)
{
    Free();
    if (capacity < 8 || (capacity & (capacity - 1)) != 0)
        return false;
    m_Buffer = static_cast<uint8_t*>(MallocWithLabel(capacity, 16, kMemThread, kAllocateOptionNone, __FILE__, __LINE__));
    m_BufferEnd = m_Buffer + capacity;
    m_Capacity = capacity;
    m_ReadOffset = m_CommitOffset = m_ReserveOffset = 0;
    return true;
}

void LockFreeRecordRing::Free()
{
    FreeWithLabel(m_Buffer, kMemThread);
    m_Buffer = m_BufferEnd = nullptr;
    m_Capacity = 0;
    m_ReadOffset = m_CommitOffset = m_ReserveOffset = 0;
}

void* LockFreeRecordRing::Reserve(uint32_t payloadLength)
{
    if (m_Buffer == nullptr)
        return nullptr;
    // Lengths are checked in 64 bits: a record must leave at least 4 bytes free, so anything of the capacity or
    // more can never fit (and must not be allowed to lap the reader).
    const uint64_t recordSize = 4 + ((static_cast<uint64_t>(payloadLength) + 3) & ~uint64_t(3));
    if (recordSize >= m_Capacity)
        return nullptr;
    const uint32_t mask = m_Capacity - 1;
    uint32_t reserve = __atomic_load_n(&m_ReserveOffset, __ATOMIC_ACQUIRE);
    for (;;)
    {
        const uint32_t read = __atomic_load_n(&m_ReadOffset, __ATOMIC_ACQUIRE);
        // Free bytes between the reserve offset and the reader, keeping 4 bytes free so that a full ring never
        // looks empty. This bounds every record by the free space, including records that wrap.
        const uint32_t used = (reserve - read) & mask;
        const uint32_t freeBytes = m_Capacity - used;
        if (recordSize >= freeBytes)
            return nullptr;
        const uint32_t end = static_cast<uint32_t>((reserve + recordSize) & mask);
        if (__atomic_compare_exchange_n(&m_ReserveOffset, &reserve, end, true, __ATOMIC_SEQ_CST, __ATOMIC_ACQUIRE))
        {
            uint8_t* record = m_Buffer + reserve;
            __atomic_store_n(reinterpret_cast<uint32_t*>(record), payloadLength, __ATOMIC_RELAXED);
            return record;
        }
    }
}

void LockFreeRecordRing::CopyIn(uint32_t offset, const void* source, uint32_t size)
{
    offset &= m_Capacity - 1;
    const uint32_t first = size < m_Capacity - offset ? size : m_Capacity - offset;
    std::memcpy(m_Buffer + offset, source, first);
    std::memcpy(m_Buffer, static_cast<const uint8_t*>(source) + first, size - first);
}

void LockFreeRecordRing::CopyOut(uint32_t offset, void* destination, uint32_t size) const
{
    offset &= m_Capacity - 1;
    const uint32_t first = size < m_Capacity - offset ? size : m_Capacity - offset;
    std::memcpy(destination, m_Buffer + offset, first);
    std::memcpy(static_cast<uint8_t*>(destination) + first, m_Buffer, size - first);
}

uint32_t LockFreeRecordRing::Commit(void* record, const void* source, uint32_t payloadOffset, uint32_t byteCount)
{
    const uint32_t offset = static_cast<uint32_t>(static_cast<uint8_t*>(record) - m_Buffer);
    const uint32_t size = __atomic_load_n(reinterpret_cast<uint32_t*>(record), __ATOMIC_RELAXED);
    // Never write past the reserved payload.
    if (payloadOffset < size)
    {
        if (byteCount > size - payloadOffset)
            byteCount = size - payloadOffset;
        CopyIn(offset + 4 + payloadOffset, source, byteCount);
    }
    const uint32_t end = (offset + 4 + RoundUp4(size)) & (m_Capacity - 1);
    uint32_t expected = offset;
    while (!__atomic_compare_exchange_n(&m_CommitOffset, &expected, end, false, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED))
    {
        expected = offset;
        Thread::Sleep(0.000001);
    }
    return offset;
}

uint32_t LockFreeRecordRing::PeekSize() const
{
    const uint32_t read = m_ReadOffset;
    if (read == __atomic_load_n(&m_CommitOffset, __ATOMIC_ACQUIRE))
        return 0;
    return *reinterpret_cast<const uint32_t*>(m_Buffer + read);
}

bool LockFreeRecordRing::Read(void* destination)
{
    const uint32_t read = m_ReadOffset;
    if (read == __atomic_load_n(&m_CommitOffset, __ATOMIC_ACQUIRE))
        return false;
    const uint32_t size = RoundUp4(*reinterpret_cast<const uint32_t*>(m_Buffer + read));
    CopyOut(read + 4, destination, size);
    __atomic_store_n(&m_ReadOffset, (read + 4 + size) & (m_Capacity - 1), __ATOMIC_RELEASE);
    return true;
}
