// Chunked growable list of 32-bit values.
#include "Runtime/Geometry/ChunkedUInt32Buffer.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

ChunkedUInt32Buffer::Chunk* ChunkedUInt32Buffer::NewChunk(uint32_t capacity)
{
    Chunk* chunk = static_cast<Chunk*>(TOLVO_MALLOC(kMemGeometry, sizeof(Chunk) + capacity));
    chunk->m_Next = nullptr;
    chunk->m_Data = reinterpret_cast<uint8_t*>(chunk + 1);
    chunk->m_Used = 0;
    chunk->m_Capacity = capacity;
    return chunk;
}

void ChunkedUInt32Buffer::Init(uint32_t firstChunkBytes)
{
    Release();
    m_Head = m_Tail = NewChunk(firstChunkBytes < 4 ? 4 : firstChunkBytes);
}

bool ChunkedUInt32Buffer::Push(uint32_t value)
{
    if (m_Tail == nullptr || m_Length > UINT32_MAX - 4u)
        return false;
    if (m_Tail->m_Capacity - m_Tail->m_Used < 4)
    {
        const uint32_t capacity = m_Tail->m_Capacity > UINT32_MAX / 2 ? UINT32_MAX & ~3u : m_Tail->m_Capacity * 2;
        Chunk* chunk = NewChunk(capacity);
        m_Tail->m_Next = chunk;
        m_Tail = chunk;
    }
    std::memcpy(m_Tail->m_Data + m_Tail->m_Used, &value, 4);
    m_Tail->m_Used += 4;
    m_Length += 4;
    return true;
}

const uint32_t* ChunkedUInt32Buffer::Flatten(uint32_t* outBuffer)
{
    uint8_t* target = reinterpret_cast<uint8_t*>(outBuffer);
    if (outBuffer == nullptr)
    {
        if (m_Flattened != nullptr)
            TOLVO_FREE(kMemGeometry, m_Flattened);
        m_Flattened = nullptr;
        if (m_Length == 0)
            return nullptr;
        m_Flattened = static_cast<uint32_t*>(TOLVO_MALLOC(kMemGeometry, m_Length));
        target = reinterpret_cast<uint8_t*>(m_Flattened);
    }
    size_t offset = 0;
    for (Chunk* chunk = m_Head; chunk != nullptr; chunk = chunk->m_Next)
    {
        if (chunk->m_Used != 0)
            std::memcpy(target + offset, chunk->m_Data, chunk->m_Used);
        offset += chunk->m_Used;
    }
    return outBuffer != nullptr ? outBuffer : m_Flattened;
}

uint32_t ChunkedUInt32Buffer::GetLength() const
{
    return m_Length;
}

void ChunkedUInt32Buffer::Release()
{
    for (Chunk* chunk = m_Head; chunk != nullptr;)
    {
        Chunk* next = chunk->m_Next;
        TOLVO_FREE(kMemGeometry, chunk);
        chunk = next;
    }
    if (m_Flattened != nullptr)
        TOLVO_FREE(kMemGeometry, m_Flattened);
    m_Head = m_Tail = nullptr;
    m_Flattened = nullptr;
    m_Length = 0;
}
