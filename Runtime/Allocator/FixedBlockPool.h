// FixedBlockPool: a free-list pool of equal-sized blocks carved from large labelled chunks; per-class pools
// register in a process-wide list that lives between runtime initialisation and clean-up.
#pragma once

#include <cstddef>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Containers/dynamic_array.h"

class FixedBlockPool
{
public:
    static const char* const kOversizedRequestFormat; // "requested larger amount than block size! ..."
    static const char* const kOutOfMemoryMessage;     // "out of memory!"
    static constexpr size_t kChunkGranularity = 4096;
    // A free block holds the free-list link, so blocks are at least pointer-sized on this host.
    static constexpr size_t kMinBlockSize = sizeof(void*);

    // The name is not kept.
    FixedBlockPool(MemoryLabel label, const char* name, size_t blockSize, size_t chunkSize, size_t alignment);
    ~FixedBlockPool();
    FixedBlockPool(const FixedBlockPool&) = delete;
    FixedBlockPool& operator=(const FixedBlockPool&) = delete;

    // Null (reported) when size exceeds the block size; else a block, growing when empty.
    void* Allocate(size_t size);
    void* AllocateBlock();
    // The block becomes the free head: last freed, first reused. Null is ignored.
    void Deallocate(void* ptr);
    void FreeAllMemory();
    void SetGrowth(bool grow) { m_Grow = grow; }

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetChunkSize() const { return m_ChunkSize; }
    size_t GetChunkCount() const { return m_Chunks.size(); }

private:
    bool Grow();

    size_t m_BlockSize;
    size_t m_ChunkSize;
    size_t m_BlocksPerChunk;
    dynamic_array<void*> m_Chunks;
    void* m_FreeHead;
    bool m_Grow;
    size_t m_Alignment;
    MemoryLabel m_Label;
};

// The process-wide list of per-class pools: created by a runtime-initialise callback, freed at clean-up.
void RegisterFixedBlockPool(FixedBlockPool* pool);
int GetRegisteredFixedBlockPoolCount();
