// Out-of-line paths of the write cursor.
#include "Runtime/Loading/BlockWriteCursor.h"

#include "Runtime/Logging/LogAssert.h"

const char* const kSerializedDataTooLargeMessage = "Serialized data of 4 GB or more cannot be written.";

void BlockWriteCursor::Begin(CacheWriterBase* cache)
{
    m_Cache = cache;
    m_BlockIndex = 0;
    cache->LockBlock(0, m_BlockBegin, m_BlockEnd);
    m_Cur = m_BlockBegin;
}

bool BlockWriteCursor::End()
{
    const uint32_t position = GetPosition();
    m_Cache->UnlockBlock(m_BlockIndex);
    const bool finished = m_Cache->FinishWriting(position);
    return finished && !m_Failed;
}

uint32_t BlockWriteCursor::GetPosition() const
{
    return static_cast<uint32_t>(m_Cur - m_BlockBegin) + m_BlockIndex * m_Cache->GetBlockSize();
}

void BlockWriteCursor::WriteAcrossBlocks(const void* source, uint32_t size)
{
    if (m_Failed)
        return;
    const char* in = static_cast<const char*>(source);
    const uint32_t blockSize = m_Cache->GetBlockSize();
    const uint32_t position = GetPosition();
    // Positions are 32-bit: a write that would pass 4 GiB - 1 would wrap onto the start of the data.
    if (static_cast<uint64_t>(position) + size > UINT32_MAX)
    {
        ReportLogMessage(kSerializedDataTooLargeMessage, kLogModeError);
        m_Failed = true;
        return;
    }
    const uint32_t first = static_cast<uint32_t>(m_BlockEnd - m_Cur) < size ? static_cast<uint32_t>(m_BlockEnd - m_Cur)
                                                                             : size;
    std::memcpy(m_Cur, in, first);
    const uint32_t target = position + size;
    if (target / blockSize != m_BlockIndex)
    {
        m_Cache->UnlockBlock(m_BlockIndex);
        m_BlockIndex = target / blockSize;
        m_Cache->LockBlock(m_BlockIndex, m_BlockBegin, m_BlockEnd);
    }
    m_Cur = m_BlockBegin + (target - m_BlockIndex * blockSize);
    if (size > first)
        std::memcpy(m_Cur - (size - first), in + first, size - first);
}

void BlockWriteCursor::Write(const void* source, uint32_t size)
{
    if (m_Cur + size < m_BlockEnd)
    {
        std::memcpy(m_Cur, source, size);
        m_Cur += size;
        return;
    }
    const char* in = static_cast<const char*>(source);
    const uint32_t blockSize = m_Cache->GetBlockSize();
    while (size != 0 && !m_Failed)
    {
        const uint32_t piece = size < blockSize ? size : blockSize;
        WriteAcrossBlocks(in, piece);
        in += piece;
        size -= piece;
    }
}

void BlockWriteCursor::Align()
{
    const uint32_t padding = (4 - static_cast<uint32_t>(m_Cur - m_BlockBegin) % 4) % 4;
    const uint8_t zero = 0;
    for (uint32_t i = 0; i < padding; ++i)
        Write(zero);
}

void BlockWriteCursor::SeekTo(uint32_t position)
{
    const uint32_t blockSize = m_Cache->GetBlockSize();
    if (position / blockSize != m_BlockIndex)
    {
        m_Cache->UnlockBlock(m_BlockIndex);
        m_BlockIndex = position / blockSize;
        m_Cache->LockBlock(m_BlockIndex, m_BlockBegin, m_BlockEnd);
    }
    m_Cur = m_BlockBegin + (position - m_BlockIndex * blockSize);
}
