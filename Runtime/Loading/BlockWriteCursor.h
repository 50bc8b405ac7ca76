// The write cursor over a block cache: one comparison and one copy per primitive; values that reach a block
// end lock the next block at once, so after every completed write the cursor lies inside a locked block.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Loading/CacheReaderBase.h"

// Reported once when a write would carry the position past 4 GiB - 1 (positions are 32-bit); the write and
// every later one are dropped and End answers false.
extern const char* const kSerializedDataTooLargeMessage;

class BlockWriteCursor
{
public:
    BlockWriteCursor() = default;
    BlockWriteCursor(const BlockWriteCursor&) = delete;
    BlockWriteCursor& operator=(const BlockWriteCursor&) = delete;

    void Begin(CacheWriterBase* cache);
    // Unlocks the block and returns the cache's FinishWriting(position); false as well when a write was
    // dropped because the data grew past 32-bit positions.
    bool End();

    template <class T>
    void Write(const T& value)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "primitive sizes");
        // Strictly less: a value that fills the block up to its end locks the next block at once.
        if (m_Cur + sizeof(T) < m_BlockEnd)
        {
            std::memcpy(m_Cur, &value, sizeof(T));
            m_Cur += sizeof(T);
        }
        else
        {
            WriteAcrossBlocks(&value, sizeof(T));
        }
    }
    void WriteAcrossBlocks(const void* source, uint32_t size);
    void Write(const void* source, uint32_t size);
    void Align();
    uint32_t GetPosition() const;
    void SeekTo(uint32_t position);
    CacheWriterBase* GetCache() const { return m_Cache; }
    bool HasFailed() const { return m_Failed; }

private:
    char* m_Cur = nullptr;
    char* m_BlockBegin = nullptr;
    char* m_BlockEnd = nullptr;
    uint32_t m_BlockIndex = 0;
    CacheWriterBase* m_Cache = nullptr;
    bool m_Failed = false;
};
