// StringBuilder: assembles long texts in fixed-size chunks that never move, then copies them once into a
// CoreString. A producer may also write straight into the current chunk through a write span.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"

struct StringBuilderChunk
{
    char* begin;
    uint32_t used;     // characters written
    uint32_t capacity; // bytes of the chunk; chunks hold no terminator
};

class StringBuilder
{
public:
    static constexpr uint32_t kDefaultChunkSize = 512;

    explicit StringBuilder(uint32_t chunkSize = kDefaultChunkSize, MemoryLabel label = kMemTempAlloc);
    ~StringBuilder();
    StringBuilder(const StringBuilder&) = delete;
    StringBuilder& operator=(const StringBuilder&) = delete;

    // Commits the producer's position (when *position is non-null) and returns the start of writable space,
    // storing its end in *position. With needSpace, a full chunk is followed by a new one; without, a full
    // chunk gives an empty span.
    char* GetWriteSpan(char** position, bool needSpace);

    StringBuilder& Append(const char* text);
    StringBuilder& Append(const char* data, uint32_t length);
    StringBuilder& Append(const CoreString& text) { return Append(text.data(), text.size()); }
    StringBuilder& Append(int8_t value);
    StringBuilder& Append(uint8_t value);
    StringBuilder& Append(int16_t value);
    StringBuilder& Append(uint16_t value);
    StringBuilder& Append(int32_t value) { return AppendInt(value); }
    StringBuilder& Append(uint32_t value);
    StringBuilder& Append(int64_t value);
    StringBuilder& Append(uint64_t value);
    StringBuilder& Append(float value);
    StringBuilder& Append(double value);
    StringBuilder& AppendInt(int32_t value);

    // Characters written so far (committed plus the last chunk's used count).
    uint64_t GetLength() const;
    // The whole text as one string under the builder's label.
    CoreString ToString() const;

    uint32_t GetCommitted() const { return m_Committed; }
    const dynamic_array<StringBuilderChunk>& GetChunks() const { return m_Chunks; }

private:
    bool CurrentChunkHasRoom() const;
    void OpenChunk();

    uint32_t m_Committed;
    uint32_t m_ChunkSize;
    dynamic_array<StringBuilderChunk> m_Chunks;
};
