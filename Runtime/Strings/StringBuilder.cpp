// StringBuilder chunks: opened one chunk-size block at a time under the builder's label, never reallocated.
#include "Runtime/Strings/StringBuilder.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Strings/NumberConversion.h"

StringBuilder::StringBuilder(uint32_t chunkSize, MemoryLabel label)
    : m_Committed(0), m_ChunkSize(chunkSize != 0 ? chunkSize : kDefaultChunkSize), m_Chunks(label)
{
}

StringBuilder::~StringBuilder()
{
    const MemoryLabel label = m_Chunks.get_memory_label();
    for (const StringBuilderChunk& chunk : m_Chunks)
        if (chunk.capacity != 0)
            FreeWithLabel(chunk.begin, label);
}

bool StringBuilder::CurrentChunkHasRoom() const
{
    if (m_Chunks.empty())
        return false;
    const StringBuilderChunk& chunk = m_Chunks.back();
    return chunk.capacity != 0 && chunk.used != chunk.capacity;
}

void StringBuilder::OpenChunk()
{
    const MemoryLabel label = m_Chunks.get_memory_label();
    char* block = static_cast<char*>(MallocWithLabel(m_ChunkSize, 16, label));
    if (!m_Chunks.empty())
        m_Committed += m_Chunks.back().used;
    // A failed allocation (reported by the memory manager) leaves a chunk without room; appends skip it.
    m_Chunks.push_back(StringBuilderChunk{block, 0, block != nullptr ? m_ChunkSize : 0});
}

char* StringBuilder::GetWriteSpan(char** position, bool needSpace)
{
    if (!m_Chunks.empty() && *position != nullptr)
    {
        StringBuilderChunk& chunk = m_Chunks.back();
        chunk.used = static_cast<uint32_t>(*position - chunk.begin);
    }
    if (needSpace && !CurrentChunkHasRoom())
        OpenChunk();
    if (m_Chunks.empty())
    {
        *position = nullptr;
        return nullptr;
    }
    StringBuilderChunk& chunk = m_Chunks.back();
    *position = chunk.begin + chunk.capacity;
    return chunk.begin + chunk.used;
}

StringBuilder& StringBuilder::Append(const char* data, uint32_t length)
{
    if (length == 0)
        return *this;
    // A chunk whose allocation failed has no room; each attempt opens at most one chunk per chunk size.
    for (int failures = 0; length != 0 && failures < 2;)
    {
        if (!CurrentChunkHasRoom())
        {
            OpenChunk();
            if (!CurrentChunkHasRoom())
            {
                ++failures;
                continue;
            }
        }
        StringBuilderChunk& chunk = m_Chunks.back();
        const uint32_t room = chunk.capacity - chunk.used;
        const uint32_t count = length < room ? length : room;
        std::memcpy(chunk.begin + chunk.used, data, count);
        chunk.used += count;
        data += count;
        length -= count;
    }
    return *this;
}

StringBuilder& StringBuilder::Append(const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // Texts of 4 GiB or more are appended in pieces.
    while (true)
    {
        const uint32_t piece = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
        Append(text, piece);
        if (piece == length)
            return *this;
        text += piece;
    }
}

StringBuilder& StringBuilder::Append(int8_t value)
{
    return Append(IntToString(value));
}

StringBuilder& StringBuilder::Append(uint8_t value)
{
    return Append(UnsignedIntToString(value));
}

StringBuilder& StringBuilder::Append(int16_t value)
{
    return Append(IntToString(value));
}

StringBuilder& StringBuilder::Append(uint16_t value)
{
    return Append(UnsignedIntToString(value));
}

StringBuilder& StringBuilder::AppendInt(int32_t value)
{
    return Append(IntToString(value));
}

StringBuilder& StringBuilder::Append(uint32_t value)
{
    return Append(UnsignedIntToString(value));
}

StringBuilder& StringBuilder::Append(int64_t value)
{
    return Append(Int64ToString(value));
}

StringBuilder& StringBuilder::Append(uint64_t value)
{
    return Append(UnsignedInt64ToString(value));
}

StringBuilder& StringBuilder::Append(float value)
{
    return Append(DoubleToString(static_cast<double>(value)));
}

StringBuilder& StringBuilder::Append(double value)
{
    return Append(DoubleToString(value));
}

uint64_t StringBuilder::GetLength() const
{
    return static_cast<uint64_t>(m_Committed) + (m_Chunks.empty() ? 0 : m_Chunks.back().used);
}

CoreString StringBuilder::ToString() const
{
    CoreString result(m_Chunks.get_memory_label());
    const uint64_t length = GetLength();
    result.resize(static_cast<size_t>(length));
    if (result.size() != length)
        return result; // refused as too long (reported by the string)
    char* out = result.make_owned();
    for (const StringBuilderChunk& chunk : m_Chunks)
    {
        std::memcpy(out, chunk.begin, chunk.used);
        out += chunk.used;
    }
    return result;
}
