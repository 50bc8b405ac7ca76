// The memory block caches.
#include "Runtime/Serialize/MemoryStreamCache.h"

#include <cstring>

const char* const kMemoryStreamSourceName = "MemoryStream";

bool MemoryStreamCacheWriter::FinishWriting(uint32_t size)
{
    m_Bytes.resize_uninitialized(size);
    if (m_Bytes.owns_data())
        m_Bytes.shrink_to_fit();
    return true;
}

void MemoryStreamCacheWriter::LockBlock(uint32_t block, char*& begin, char*& end)
{
    const uint32_t needed = ((block & 0xFFFFFF) + 1) * kBlockSize;
    if (m_Bytes.size() < needed)
    {
        if (m_Bytes.capacity() < needed)
            m_Bytes.reserve(needed > m_Bytes.capacity() * 2 ? needed : m_Bytes.capacity() * 2);
        m_Bytes.resize_uninitialized(needed);
    }
    begin = reinterpret_cast<char*>(m_Bytes.data()) + needed - kBlockSize;
    end = begin + kBlockSize;
    ++m_LockCount;
}

void MemoryStreamCacheWriter::UnlockBlock(uint32_t)
{
    --m_LockCount;
}

CoreString MemoryStreamCacheWriter::GetSourceName() const
{
    return CoreString(kMemoryStreamSourceName, kMemString);
}

void MemoryStreamCacheReader::ReadUncached(void* destination, uint32_t position, uint32_t size)
{
    // The cursor checks the range first; clamp anyway so a caller's mistake cannot read past the bytes.
    if (position >= m_Size)
        return;
    const uint32_t available = m_Size - position;
    std::memcpy(destination, m_Data + position, size < available ? size : available);
}

void MemoryStreamCacheReader::LockBlock(uint32_t block, const char*& begin, const char*& end)
{
    const uint64_t offset = static_cast<uint64_t>(block & 0xFFFFFF) * kBlockSize;
    ++m_LockCount;
    if (offset >= m_Size)
    {
        begin = end = nullptr;
        return;
    }
    const uint64_t left = m_Size - offset;
    begin = reinterpret_cast<const char*>(m_Data) + offset;
    end = begin + (left < kBlockSize ? left : kBlockSize);
}

void MemoryStreamCacheReader::UnlockBlock(uint32_t)
{
    --m_LockCount;
}

CoreString MemoryStreamCacheReader::GetSourceName() const
{
    return CoreString(kMemoryStreamSourceName, kMemString);
}
