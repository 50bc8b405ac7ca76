// FixedBlockPool and the process-wide pool list.
#include "Runtime/Allocator/FixedBlockPool.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

const char* const FixedBlockPool::kOversizedRequestFormat =
    "requested larger amount than block size! requested: %d, blocksize: %d";
const char* const FixedBlockPool::kOutOfMemoryMessage = "out of memory!";

namespace
{
inline void* LoadLink(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}
inline void StoreLink(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}
} // namespace

FixedBlockPool::FixedBlockPool(MemoryLabel label, const char* name, size_t blockSize, size_t chunkSize,
                               size_t alignment)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize)
    , m_ChunkSize((chunkSize + kChunkGranularity - 1) & ~(kChunkGranularity - 1))
    , m_BlocksPerChunk(m_ChunkSize / m_BlockSize)
    , m_Chunks(label)
    , m_FreeHead(nullptr)
    , m_Grow(true)
    , m_Alignment(alignment)
    , m_Label(label)
{
    (void)name;
}

FixedBlockPool::~FixedBlockPool()
{
    FreeAllMemory();
}

bool FixedBlockPool::Grow()
{
    char* chunk = m_BlocksPerChunk ? static_cast<char*>(MallocWithLabel(m_ChunkSize, m_Alignment, m_Label)) : nullptr;
    if (chunk != nullptr)
    {
        m_Chunks.push_back(chunk);
        for (size_t k = 0; k + 1 < m_BlocksPerChunk; ++k)
            StoreLink(chunk + k * m_BlockSize, chunk + (k + 1) * m_BlockSize);
        StoreLink(chunk + (m_BlocksPerChunk - 1) * m_BlockSize, m_FreeHead);
        m_FreeHead = chunk;
    }
    if (m_FreeHead == nullptr)
    {
        ReportLogMessage(kOutOfMemoryMessage, kLogModeError, __FILE__, __LINE__);
        return false;
    }
    return true;
}

void* FixedBlockPool::AllocateBlock()
{
    if (m_FreeHead == nullptr && (!m_Grow || !Grow()))
        return nullptr;
    void* block = m_FreeHead;
    m_FreeHead = LoadLink(block);
    return block;
}

void* FixedBlockPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        char message[160];
        std::snprintf(message, sizeof(message), kOversizedRequestFormat, static_cast<int>(size),
                      static_cast<int>(m_BlockSize));
        ReportLogMessage(message, kLogModeError, __FILE__, __LINE__);
        return nullptr;
    }
    return AllocateBlock();
}

void FixedBlockPool::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    StoreLink(ptr, m_FreeHead);
    m_FreeHead = ptr;
}

void FixedBlockPool::FreeAllMemory()
{
    for (void* chunk : m_Chunks)
        FreeWithLabel(chunk, m_Label);
    m_Chunks.clear();
    m_Chunks.shrink_to_fit();
    m_FreeHead = nullptr;
}

namespace
{
dynamic_array<FixedBlockPool*>* s_PoolList = nullptr;

void CreatePoolList(void*)
{
    s_PoolList = TOLVO_NEW(dynamic_array<FixedBlockPool*>, kMemPoolAlloc)(kMemPoolAlloc);
}
void DestroyPoolList(void*)
{
    TOLVO_DELETE(s_PoolList, kMemPoolAlloc);
    s_PoolList = nullptr;
}
RegisterRuntimeInitializeAndCleanup s_PoolListRegistration(&CreatePoolList, &DestroyPoolList, 0);
} // namespace

void RegisterFixedBlockPool(FixedBlockPool* pool)
{
    if (s_PoolList)
        s_PoolList->push_back(pool);
}

int GetRegisteredFixedBlockPoolCount()
{
    return s_PoolList ? static_cast<int>(s_PoolList->size()) : 0;
}
