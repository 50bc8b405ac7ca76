// The two deferred-delete buffers over lock-free queues.
#include "Runtime/BaseClasses/DeferredDelete.h"

#include <atomic>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Threads/LockFreeQueue.h"

namespace
{
struct alignas(16) DeferredDeleteQueues
{
    std::atomic<int32_t> current{0};
    LockFreeQueue* queues[2] = {nullptr, nullptr};
};

std::atomic<DeferredDeleteQueues*> g_Queues{nullptr};

void DrainQueue(LockFreeQueue* queue)
{
    while (!queue->IsEmpty())
    {
        LockFreeQueueNode* node = queue->Dequeue();
        if (node == nullptr)
            break;
        DeferredDeleteItem* item = static_cast<DeferredDeleteItem*>(LoadNodeData(node, 0));
        FreeWithLabel(node, kMemThread);
        if (item != nullptr)
            item->Execute();
    }
}

void InitializeCallback(void*)
{
    CreateDeferredDeleteQueues();
}

void CleanupCallback(void*)
{
    DestroyDeferredDeleteQueues();
}

RegisterRuntimeInitializeAndCleanup s_DeferredDeleteRegistration(&InitializeCallback, &CleanupCallback);
}

void CreateDeferredDeleteQueues()
{
    if (g_Queues.load(std::memory_order_acquire) != nullptr)
        return;
    DeferredDeleteQueues* queues = TOLVO_NEW(DeferredDeleteQueues, kMemDefault)();
    queues->queues[0] = CreateLockFreeQueue(kMemThread);
    queues->queues[1] = CreateLockFreeQueue(kMemThread);
    g_Queues.store(queues, std::memory_order_release);
}

void DestroyDeferredDeleteQueues()
{
    DeferredDeleteQueues* queues = g_Queues.load(std::memory_order_acquire);
    if (queues == nullptr)
        return;
    ProcessDeferredDeletes();
    ProcessDeferredDeletes();
    DestroyLockFreeQueue(queues->queues[0], kMemThread);
    DestroyLockFreeQueue(queues->queues[1], kMemThread);
    g_Queues.store(nullptr, std::memory_order_release);
    TOLVO_DELETE(queues, kMemDefault);
}

void QueueDeferredDelete(DeferredDeleteItem* item, bool nextBuffer)
{
    CreateDeferredDeleteQueues();
    DeferredDeleteQueues* queues = g_Queues.load(std::memory_order_acquire);
    LockFreeQueueNode* node = new (MallocWithLabel(sizeof(LockFreeQueueNode), 16, kMemThread, kAllocateOptionNone,
                                                   __FILE__, __LINE__)) LockFreeQueueNode();
    StoreNodeData(node, 0, item);
    const int32_t current = queues->current.load(std::memory_order_relaxed);
    queues->queues[nextBuffer ? (current + 1) % 2 : current]->Enqueue(node);
}

int32_t ProcessDeferredDeletes()
{
    DeferredDeleteQueues* queues = g_Queues.load(std::memory_order_acquire);
    if (queues == nullptr)
        return 0;
    const int32_t current = queues->current.load(std::memory_order_relaxed);
    DrainQueue(queues->queues[current]);
    const int32_t next = (current + 1) % 2;
    queues->current.store(next, std::memory_order_relaxed);
    return next;
}
