// Variable-length records from any number of producer threads to one consumer through a fixed byte ring.
// Producers reserve with one compare-and-swap, copy in parallel, and commit in reservation order.
#pragma once

#include <cstdint>

class LockFreeRecordRing
{
public:
    LockFreeRecordRing() = default;
    ~LockFreeRecordRing() { Free(); }
    LockFreeRecordRing(const LockFreeRecordRing&) = delete;
    LockFreeRecordRing& operator=(const LockFreeRecordRing&) = delete;

    // capacity: a power of two of at least 8 bytes; false otherwise (nothing allocated).
    bool Initialize(uint32_t capacity);
    void Free();

    // Reserves a record of payloadLength bytes; null when it does not fit into the free space.
    void* Reserve(uint32_t payloadLength);
    // Copies byteCount bytes into the record's payload at payloadOffset (wrapping at the buffer end), then
    // publishes the record once every earlier reservation has been committed. Returns the previous commit offset.
    uint32_t Commit(void* record, const void* source, uint32_t payloadOffset, uint32_t byteCount);
    // Payload length of the next committed record, 0 when none.
    uint32_t PeekSize() const;
    // Copies the next committed record's payload (its length rounded up to 4) and advances; false when empty.
    bool Read(void* destination);

    uint32_t GetCapacity() const { return m_Capacity; }

private:
    void CopyIn(uint32_t offset, const void* source, uint32_t size);
    void CopyOut(uint32_t offset, void* destination, uint32_t size) const;

    uint8_t* m_Buffer = nullptr;
    uint8_t* m_BufferEnd = nullptr;
    uint32_t m_Capacity = 0;
    uint32_t m_ReadOffset = 0;
    uint32_t m_CommitOffset = 0;
    uint32_t m_ReserveOffset = 0;
};
