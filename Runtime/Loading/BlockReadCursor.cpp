// Out-of-line paths of the read cursor.
#include "Runtime/Loading/BlockReadCursor.h"

#include "Runtime/Logging/LogAssert.h"

const char* const kCorruptedFileMessageHead = "The file '";
const char* const kCorruptedFileMessageTail =
    "' is corrupted! Remove it and launch tolvo again!\n[Position out of bounds!]";

namespace
{
// Stands in for the bytes of a block that a cache could not provide (a block past the end of its source),
// so cursor arithmetic never starts from a null pointer.
const char kNoBlock[1] = {0};

void FixEmptyBlock(const char*& begin, const char*& end)
{
    if (begin == nullptr || end == nullptr)
        begin = end = kNoBlock;
}

void ReportCorrupted(const CacheReaderBase& cache)
{
    CoreString message(kCorruptedFileMessageHead);
    message += cache.GetSourceName();
    message += kCorruptedFileMessageTail;
    ReportLogMessage(message.c_str(), kCorruptedFileLogMode);
}
}

// ---------------------------------------------------------------------------------------------------------------
// BlockReadCursor

void BlockReadCursor::Begin(CacheReaderBase* cache, uint32_t position, uint32_t size)
{
    m_Cache = cache;
    m_BorrowedBlock = false;
    m_SourceLength = cache->GetLength();
    m_BlockSize = cache->GetBlockSize();
    m_RangeStart = position;
    m_RangeEnd = static_cast<uint64_t>(position) + size;
    m_RefusedEnd = 0;
    m_BlockIndex = static_cast<int32_t>(position / m_BlockSize);
    cache->LockBlock(static_cast<uint32_t>(m_BlockIndex), m_BlockBegin, m_BlockEnd);
    FixEmptyBlock(m_BlockBegin, m_BlockEnd);
    const uint64_t blockStart = static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
    if (m_RangeEnd - blockStart < static_cast<uint64_t>(m_BlockEnd - m_BlockBegin))
        m_BlockEnd = m_BlockBegin + (m_RangeEnd - blockStart);
    // cur may lie past a block the cache could not fill; the next access then takes the slow path.
    m_Cur = m_BlockBegin + (position - blockStart);
    // A failing check leaves cur at the position with the block end lowered onto it: no byte is delivered.
    CheckRange(position, 0);
}

void BlockReadCursor::BeginWithin(const BlockReadCursor& outer, uint32_t position, uint32_t size)
{
    const uint64_t end = static_cast<uint64_t>(position) + size;
    const uint64_t blockStart = static_cast<uint64_t>(outer.m_BlockIndex) * outer.m_BlockSize;
    if (outer.m_Cache == nullptr || outer.m_OutOfRange || outer.m_BlockIndex < 0 || position < outer.m_RangeStart ||
        end > outer.m_RangeEnd || position < blockStart ||
        position - blockStart > static_cast<uint64_t>(outer.m_BlockEnd - outer.m_BlockBegin))
    {
        Begin(outer.m_Cache, position, size);
        return;
    }
    m_Cache = outer.m_Cache;
    m_BorrowedBlock = true;
    m_SourceLength = outer.m_SourceLength;
    m_BlockSize = outer.m_BlockSize;
    m_RangeStart = position;
    m_RangeEnd = end;
    m_RefusedEnd = 0;
    m_OutOfRange = false;
    m_BlockIndex = outer.m_BlockIndex;
    m_BlockBegin = outer.m_BlockBegin;
    m_BlockEnd = outer.m_BlockEnd;
    if (m_RangeEnd - blockStart < static_cast<uint64_t>(m_BlockEnd - m_BlockBegin))
        m_BlockEnd = m_BlockBegin + (m_RangeEnd - blockStart);
    // The position lies inside a block the source provided, so inside the source and the range: the check
    // Begin makes cannot fail here.
    m_Cur = m_BlockBegin + (position - blockStart);
}

uint32_t BlockReadCursor::End()
{
    if (m_Cache == nullptr)
        return 0;
    const uint32_t position = GetPosition();
    if (!m_OutOfRange)
        CheckRange(position, 0);
    if (m_BlockIndex >= 0 && !m_BorrowedBlock)
        m_Cache->UnlockBlock(static_cast<uint32_t>(m_BlockIndex));
    m_BlockIndex = -1;
    m_BorrowedBlock = false;
    return position;
}

void BlockReadCursor::CheckRange(uint64_t position, uint64_t size)
{
    if (m_OutOfRange)
        return;
    // Both operands are below 2^32, so the 64-bit sum is exact: a corrupt size cannot wrap past the tests.
    const uint64_t end = position + size;
    bool failed = false;
    if (end > m_SourceLength)
    {
        ReportCorrupted(*m_Cache);
        failed = true;
    }
    if (end > m_RangeEnd)
    {
        ReportCorrupted(*m_Cache);
        failed = true;
    }
    if (position < m_RangeStart)
    {
        ReportCorrupted(*m_Cache);
        failed = true;
    }
    if (failed)
    {
        NoteRefusedEnd(end);
        SetOutOfRange();
    }
}

uint64_t BlockReadCursor::GetRemainingBytes() const
{
    if (m_OutOfRange || m_Cache == nullptr)
        return 0;
    const uint64_t position = GetPosition();
    uint64_t end = m_RangeEnd;
    if (end > m_SourceLength)
        end = m_SourceLength;
    return position < end ? end - position : 0;
}

void BlockReadCursor::Relock(uint64_t position)
{
    const int32_t block = static_cast<int32_t>(position / m_BlockSize);
    if (block != m_BlockIndex)
    {
        if (m_BlockIndex >= 0 && !m_BorrowedBlock)
            m_Cache->UnlockBlock(static_cast<uint32_t>(m_BlockIndex));
        m_BorrowedBlock = false;
        m_BlockIndex = block;
        m_Cache->LockBlock(static_cast<uint32_t>(block), m_BlockBegin, m_BlockEnd);
        FixEmptyBlock(m_BlockBegin, m_BlockEnd);
    }
    m_Cur = m_BlockBegin + (position - static_cast<uint64_t>(m_BlockIndex) * m_BlockSize);
}

void BlockReadCursor::DeliverShortBlock(char* destination, uint32_t available, uint32_t size)
{
    // A block that ends inside the checked range: the cache could not provide the bytes (and reported it).
    // What it has is real data; the rest reads as zeros and the cursor stops reading.
    if (available != 0)
    {
        std::memcpy(destination, m_Cur, available);
        m_Cur += available;
    }
    std::memset(destination + available, 0, size - available);
    SetOutOfRange();
}

void BlockReadCursor::ReadAcrossBlocks(void* destination, uint32_t size)
{
    char* out = static_cast<char*>(destination);
    if (m_OutOfRange)
    {
        std::memset(out, 0, size);
        return;
    }
    const uint64_t position = GetPosition();
    CheckRange(position, size);
    if (m_OutOfRange)
    {
        std::memset(out, 0, size);
        return;
    }
    Relock(position);
    const uint64_t inBlock = m_Cur < m_BlockEnd ? static_cast<uint64_t>(m_BlockEnd - m_Cur) : 0;
    const uint32_t first = static_cast<uint32_t>(inBlock < size ? inBlock : size);
    std::memcpy(out, m_Cur, first);
    if (first == size)
    {
        m_Cur += size;
        return;
    }
    Relock(position + first);
    const uint32_t rest = size - first;
    const uint64_t available = m_Cur <= m_BlockEnd ? static_cast<uint64_t>(m_BlockEnd - m_Cur) : 0;
    if (available < rest)
    {
        DeliverShortBlock(out + first, static_cast<uint32_t>(available), rest);
        return;
    }
    std::memcpy(out + first, m_Cur, rest);
    m_Cur += rest;
}

void BlockReadCursor::ReadDirect(void* destination, uint32_t size)
{
    if (size == 0)
        return;
    char* out = static_cast<char*>(destination);
    if (m_Cur + size <= m_BlockEnd)
    {
        std::memcpy(out, m_Cur, size);
        m_Cur += size;
        return;
    }
    if (m_OutOfRange)
    {
        std::memset(out, 0, size);
        return;
    }
    uint64_t position = GetPosition();
    CheckRange(position, size);
    if (m_OutOfRange)
    {
        std::memset(out, 0, size);
        return;
    }
    if (position % m_BlockSize != 0)
    {
        Relock(position);
        const uint64_t toBoundary = m_BlockSize - position % m_BlockSize;
        const uint32_t n = static_cast<uint32_t>(size < toBoundary ? size : toBoundary);
        const uint64_t available = m_Cur <= m_BlockEnd ? static_cast<uint64_t>(m_BlockEnd - m_Cur) : 0;
        if (available < n)
        {
            DeliverShortBlock(out, static_cast<uint32_t>(available), size);
            return;
        }
        std::memcpy(out, m_Cur, n);
        m_Cur += n;
        out += n;
        position += n;
        size -= n;
    }
    uint64_t limit = position + size;
    if (limit > m_SourceLength)
        limit = m_SourceLength;
    const uint64_t whole = limit > position ? (limit - position) / m_BlockSize : 0;
    if (whole >= 1)
    {
        const uint32_t bytes = static_cast<uint32_t>(whole * m_BlockSize);
        m_Cache->ReadUncached(out, static_cast<uint32_t>(position), bytes);
        m_Cur += bytes;
        out += bytes;
        position += bytes;
        size -= bytes;
    }
    if (size != 0)
    {
        Relock(position);
        const uint64_t available = m_Cur <= m_BlockEnd ? static_cast<uint64_t>(m_BlockEnd - m_Cur) : 0;
        if (available < size)
        {
            DeliverShortBlock(out, static_cast<uint32_t>(available), size);
            return;
        }
        std::memcpy(out, m_Cur, size);
        m_Cur += size;
    }
}

void BlockReadCursor::Skip(uint32_t size)
{
    if (m_Cur + size <= m_BlockEnd)
    {
        m_Cur += size;
        return;
    }
    if (m_OutOfRange)
        return;
    const uint64_t target = static_cast<uint64_t>(GetPosition()) + size;
    CheckRange(target, 0);
    if (!m_OutOfRange)
        Relock(target);
}

void BlockReadCursor::SeekToOtherBlock(uint32_t position)
{
    if (m_OutOfRange)
        return;
    CheckRange(position, 0);
    if (!m_OutOfRange)
        Relock(position);
}
