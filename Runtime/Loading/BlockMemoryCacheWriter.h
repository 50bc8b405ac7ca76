// A block cache writer over separately allocated 256-byte blocks (the copy buffer of object cloning): growing
// never moves what was written, and `BlockArrayCacheReader` reads the same blocks back.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Loading/CacheReaderBase.h"
#include "Runtime/Containers/dynamic_array.h"

extern const char* const kBlockMemoryCacheWriterSourceName; // "MemoryStream"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr uint32_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Keeps size / 256 + 1 blocks (frees the rest, allocates missing ones) and records the size.
    bool FinishWriting(uint32_t size) override;
    void LockBlock(uint32_t block, char*& begin, char*& end) override;
    void UnlockBlock(uint32_t block) override;
    uint32_t GetBlockSize() const override { return kBlockSize; }
    CoreString GetSourceName() const override;
    uint32_t GetFileLength() const { return m_Size; }

    char** GetBlocks() { return m_Blocks.data(); }
    uint32_t GetBlockCount() const { return static_cast<uint32_t>(m_Blocks.size()); }
    int GetLockCount() const { return m_Locks; }

private:
    void ResizeBlocks(uint32_t count);

    dynamic_array<char*> m_Blocks;
    MemoryLabel m_Label;
    uint32_t m_Size = 0;
    int m_Locks = 0;
};
