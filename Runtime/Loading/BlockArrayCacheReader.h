// A block cache reader over data that already lies in memory as an array of equal blocks (the read-back half
// of object cloning, over the clone writer's blocks). The blocks belong to the writer.
#pragma once

#include <cstdint>

#include "Runtime/Loading/CacheReaderBase.h"

extern const char* const kBlockArraySourceName; // "none"

class BlockArrayCacheReader : public CacheReaderBase
{
public:
    // blocks may be null when nothing was written (length 0).
    BlockArrayCacheReader(char** blocks, uint32_t length, uint32_t blockSize)
        : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
    {
    }

    void ReadUncached(void* destination, uint32_t position, uint32_t size) override
    {
        ReadThroughBlocks(destination, position, size);
    }
    // A block at or past the end of the data (or of a null array) is an empty range.
    void LockBlock(uint32_t block, const char*& begin, const char*& end) override;
    void UnlockBlock(uint32_t) override {}
    uint32_t GetBlockSize() const override { return m_BlockSize; }
    CoreString GetSourceName() const override { return CoreString(kBlockArraySourceName); }
    uint32_t GetLength() const override { return m_Length; }
    // The first block: the whole data only when it fits in one block.
    const void* GetAddressOfMemory() const override { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    char** m_Blocks;
    uint32_t m_Length;
    uint32_t m_BlockSize;
};
