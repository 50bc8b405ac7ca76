// Intrusive lock-free FIFO of four-word nodes with one dummy node. Dequeue hands back the previous dummy carrying
// the oldest payload; the node that carried it stays behind as the new dummy.
#pragma once

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Threads/LockFreeStack.h"

// {next, three payload words}; shares its first word with LockFreeStackNode so spare nodes can be pooled.
struct alignas(16) LockFreeQueueNode : LockFreeStackNode
{
    void* data[3] = {nullptr, nullptr, nullptr};
};
static_assert(sizeof(LockFreeQueueNode) == 32, "a queue node is four words");

class alignas(16) LockFreeQueue
{
public:
    // Allocates the dummy node under label.
    explicit LockFreeQueue(MemoryLabel label);
    // Frees the remaining dummy node. The queue is expected to be drained.
    ~LockFreeQueue();
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    void Enqueue(LockFreeQueueNode* node) { EnqueueAll(node, node); }
    // Appends an already linked chain first..last in one step.
    void EnqueueAll(LockFreeQueueNode* first, LockFreeQueueNode* last);
    // The oldest payload in the former dummy node, or null when empty.
    LockFreeQueueNode* Dequeue();
    bool IsEmpty() const;

    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    AtomicPointerTag m_Head;
    LockFreeQueueNode* m_Tail;
    MemoryLabel m_Label;
};

LockFreeQueue* CreateLockFreeQueue(MemoryLabel label);
void DestroyLockFreeQueue(LockFreeQueue* queue, MemoryLabel label);

// Payload words, which a concurrent dequeuer may read while the owner of the node rewrites them.
inline void* LoadNodeData(const LockFreeQueueNode* node, int index)
{
    return AtomicLoadRelaxed(&node->data[index]);
}
inline void StoreNodeData(LockFreeQueueNode* node, int index, void* value)
{
    AtomicStoreRelaxed(&node->data[index], value);
}
