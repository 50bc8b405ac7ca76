// Shared fixed-block pools: created under PoolAlloc at runtime start and entered in the pool list.
#include "Runtime/Startup/SharedFixedBlockPool.h"

#include <new>

#include "Runtime/Allocator/FixedBlockPool.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/StartupOrder.h"

const char* const kSharedFixedBlockPoolName = "mempoolalloc";

namespace
{
void CreateSharedPool(void* userData)
{
    SharedFixedBlockPool& holder = *static_cast<SharedFixedBlockPool*>(userData);
    if (holder.pool != nullptr)
        return;
    void* memory = NewWithLabel(sizeof(FixedBlockPool), kMemPoolAlloc, kSharedFixedBlockPoolAlignment, "", 86);
    holder.pool = new (memory) FixedBlockPool(kMemPoolAlloc, kSharedFixedBlockPoolName, holder.blockSize, kSharedFixedBlockPoolBubbleSize,
        kSharedFixedBlockPoolAlignment);
    RegisterFixedBlockPool(holder.pool);
}

void DestroySharedPool(void* userData)
{
    SharedFixedBlockPool& holder = *static_cast<SharedFixedBlockPool*>(userData);
    if (holder.pool == nullptr)
        return;
    holder.pool->FreeAllMemory();
    TOLVO_DELETE(holder.pool, kMemPoolAlloc);
    holder.pool = nullptr;
}
} // namespace

void DeclareSharedFixedBlockPool(SharedFixedBlockPool& holder, size_t blockSize)
{
    if (holder.registered)
        return;
    holder.registered = true;
    holder.pool = nullptr;
    holder.blockSize = blockSize;
    RegisterRuntimeInitializeAndCleanup::Register(&CreateSharedPool, &DestroySharedPool, kRuntimeOrderSharedPool,
                                                  &holder);
}
