// The read cursor over a block cache. The cursor holds a raw pointer into the locked block, so a primitive transfer
// costs one comparison and one copy; values that cross a block end, bulk transfers and repositioning run
// out of line. The read cursor also guards the byte range of the object being read: a read past it, or past
// the source, reports the source as corrupted once per failing test and from then on delivers zeros.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Loading/CacheReaderBase.h"

class ResourceImage;

// Log mode of the corrupted-data messages of the cursors and readers: an error with bits 0x10 and 0x8000.
constexpr int32_t kCorruptedFileLogMode = 0x8011;

// "The file '" + source name + kCorruptedFileMessageTail.
extern const char* const kCorruptedFileMessageHead;
extern const char* const kCorruptedFileMessageTail;

class BlockReadCursor
{
public:
    BlockReadCursor() = default;
    BlockReadCursor(const BlockReadCursor&) = delete;
    BlockReadCursor& operator=(const BlockReadCursor&) = delete;

    // Declares the object's byte range and positions the cursor at its start.
    void Begin(CacheReaderBase* cache, uint32_t position, uint32_t size);
    // Begin over a part of another cursor's range that starts inside the block the other holds: the block is
    // shared rather than locked again, so reading one field of an object through a reader of its own costs no
    // call into the cache. The other cursor must stay put until this one ends. Anything else begins as Begin.
    void BeginWithin(const BlockReadCursor& outer, uint32_t position, uint32_t size);
    // The position reached; checks it and unlocks the block.
    uint32_t End();

    template <class T>
    void Read(T& value)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "primitive sizes");
        if (m_Cur + sizeof(T) <= m_BlockEnd)
        {
            std::memcpy(&value, m_Cur, sizeof(T));
            m_Cur += sizeof(T);
        }
        else
        {
            ReadAcrossBlocks(&value, sizeof(T));
        }
    }
    void ReadAcrossBlocks(void* destination, uint32_t size);
    // Reads size bytes at an absolute position when they lie inside both the range and the locked block, and
    // leaves the cursor after them; false, with nothing read or reported, otherwise (the caller then seeks).
    bool ReadInLockedBlock(uint64_t position, void* destination, uint32_t size)
    {
        if (m_OutOfRange || m_BlockIndex < 0 || position < m_RangeStart || position + size > m_RangeEnd)
            return false;
        const uint64_t blockStart = static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
        if (position < blockStart ||
            position - blockStart + size > static_cast<uint64_t>(m_BlockEnd - m_BlockBegin))
            return false;
        const char* at = m_BlockBegin + (position - blockStart);
        std::memcpy(destination, at, size);
        m_Cur = at + size;
        return true;
    }
    void ReadDirect(void* destination, uint32_t size);
    void Skip(uint32_t size);
    void SeekTo(uint32_t position)
    {
        // Inside the range and the locked block: only the cursor moves.
        if (!m_OutOfRange && m_BlockIndex >= 0 && position >= m_RangeStart && position <= m_RangeEnd)
        {
            const uint64_t blockStart = static_cast<uint64_t>(m_BlockIndex) * m_BlockSize;
            if (position >= blockStart && position - blockStart <= static_cast<uint64_t>(m_BlockEnd - m_BlockBegin))
            {
                m_Cur = m_BlockBegin + (position - blockStart);
                return;
            }
        }
        SeekToOtherBlock(position);
    }
    void SeekToOtherBlock(uint32_t position);
    void Align() { m_Cur = m_BlockBegin + ((m_Cur - m_BlockBegin + 3) & ~static_cast<intptr_t>(3)); }
    // Positions and sizes are taken in 64 bits, so position + size can never wrap past a check.
    void CheckRange(uint64_t position, uint64_t size);
    // The resource images of the file being read, one per resource group (null for a missing group).
    void SetResourceImages(ResourceImage* first, ResourceImage* second, ResourceImage* third)
    {
        m_ResourceImages[0] = first;
        m_ResourceImages[1] = second;
        m_ResourceImages[2] = third;
    }
    // The image's bytes at offset, checked so that offset + size lies inside the image; null (reported) for a
    // missing image or a range outside it.
    const void* GetResourceImageData(int group, uint32_t offset, uint32_t size = 0);

    uint32_t GetPosition() const
    {
        return static_cast<uint32_t>(m_Cur - m_BlockBegin) + static_cast<uint32_t>(m_BlockIndex) * m_BlockSize;
    }
    // Bytes left before the end of the declared range (and of the source); 0 once out of range. Readers bound
    // every stored count by it before allocating.
    uint64_t GetRemainingBytes() const;
    bool IsOutOfRange() const { return m_OutOfRange; }
    // Where the data asked to read up to when a read was refused (a read past the range, or a stored count or
    // length that does not fit); 0 while none was. Mismatch reports print it as the bytes read.
    uint64_t GetRefusedEnd() const { return m_RefusedEnd; }
    void NoteRefusedEnd(uint64_t end)
    {
        if (m_RefusedEnd == 0)
            m_RefusedEnd = end;
    }
    CacheReaderBase* GetCache() const { return m_Cache; }

private:
    void Relock(uint64_t position);
    void DeliverShortBlock(char* destination, uint32_t available, uint32_t size);
    // Enters the out-of-range state: from now on every access, inline ones included, yields zeros.
    void SetOutOfRange()
    {
        m_OutOfRange = true;
        m_BlockEnd = m_Cur;
    }

    const char* m_Cur = nullptr;
    const char* m_BlockBegin = nullptr;
    const char* m_BlockEnd = nullptr;
    CacheReaderBase* m_Cache = nullptr;
    int32_t m_BlockIndex = -1;
    uint32_t m_BlockSize = 0;
    // The range is kept in 64 bits so position + size never wraps.
    uint64_t m_RangeStart = 0;
    uint64_t m_RangeEnd = 0;
    bool m_OutOfRange = false;
    // The locked block is another cursor's (BeginWithin): it is left for that cursor to unlock.
    bool m_BorrowedBlock = false;
    // The source's length, taken once at Begin (sources do not change length while they are read).
    uint64_t m_SourceLength = 0;
    uint64_t m_RefusedEnd = 0;
    ResourceImage* m_ResourceImages[3] = {nullptr, nullptr, nullptr};
};
