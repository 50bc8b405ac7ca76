// ChunkedUInt32Buffer: a growable list of 32-bit values stored in chunks that double in size, so growing never
// copies; Flatten makes one contiguous copy. The triangle strip builder collects its outputs in it.
#pragma once

#include <cstdint>

class ChunkedUInt32Buffer
{
public:
    ChunkedUInt32Buffer() = default;
    ~ChunkedUInt32Buffer() { Release(); }
    ChunkedUInt32Buffer(const ChunkedUInt32Buffer&) = delete;
    ChunkedUInt32Buffer& operator=(const ChunkedUInt32Buffer&) = delete;

    // Frees any previous contents and creates the first chunk (at least 4 bytes).
    void Init(uint32_t firstChunkBytes);
    // False when the total would pass 4 GiB (the length is a 32-bit byte count) or Init was not called.
    bool Push(uint32_t value);
    // Flatten(nullptr) keeps one contiguous copy owned by the buffer (null for an empty buffer); Flatten(buffer)
    // copies into the caller's buffer of GetLength() bytes and returns it.
    const uint32_t* Flatten(uint32_t* outBuffer);
    uint32_t GetLength() const; // bytes
    void Release();

private:
    struct Chunk
    {
        Chunk* m_Next;
        uint8_t* m_Data;
        uint32_t m_Used;
        uint32_t m_Capacity;
    };
    static Chunk* NewChunk(uint32_t capacity);

    Chunk* m_Head = nullptr;
    Chunk* m_Tail = nullptr;
    uint32_t* m_Flattened = nullptr;
    uint32_t m_Length = 0;
};
