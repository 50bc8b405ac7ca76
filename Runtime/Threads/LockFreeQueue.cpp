#include "Runtime/Threads/LockFreeQueue.h"

#include "Runtime/Allocator/MemoryManager.h"

LockFreeQueue::LockFreeQueue(MemoryLabel label) : m_Label(label)
{
    LockFreeQueueNode* dummy = TOLVO_NEW(LockFreeQueueNode, label)();
    m_Head.StorePrivate(dummy, 0);
    m_Tail = dummy;
}

LockFreeQueue::~LockFreeQueue()
{
    TOLVO_DELETE(static_cast<LockFreeQueueNode*>(m_Head.LoadPointer()), m_Label);
}

void LockFreeQueue::EnqueueAll(LockFreeQueueNode* first, LockFreeQueueNode* last)
{
    StoreNextNode(last, nullptr);
    LockFreeQueueNode* previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_SEQ_CST);
    // Until this link is written dequeuers see the queue ending at previous.
    __atomic_store_n(&previous->next, static_cast<LockFreeStackNode*>(first), __ATOMIC_RELEASE);
}

LockFreeQueueNode* LockFreeQueue::Dequeue()
{
    PointerTag expected = m_Head.Load();
    for (;;)
    {
        LockFreeQueueNode* head = static_cast<LockFreeQueueNode*>(expected.pointer);
        LockFreeQueueNode* next =
            static_cast<LockFreeQueueNode*>(__atomic_load_n(&head->next, __ATOMIC_ACQUIRE));
        if (next == nullptr)
        {
            // Re-check that the head did not move under us before answering "empty".
            const PointerTag current = m_Head.Load();
            if (current.pointer == expected.pointer && current.tag == expected.tag)
                return nullptr;
            expected = current;
            continue;
        }
        // Copy the payload first: once the swap succeeds another dequeuer may already be taking next out.
        void* payload[3] = {LoadNodeData(next, 0), LoadNodeData(next, 1), LoadNodeData(next, 2)};
        if (m_Head.CompareExchange(expected, PointerTag{next, expected.tag + 1, 0}))
        {
            StoreNodeData(head, 0, payload[0]);
            StoreNodeData(head, 1, payload[1]);
            StoreNodeData(head, 2, payload[2]);
            return head;
        }
    }
}

bool LockFreeQueue::IsEmpty() const
{
    const LockFreeQueueNode* head = static_cast<const LockFreeQueueNode*>(m_Head.LoadPointer());
    return __atomic_load_n(&head->next, __ATOMIC_ACQUIRE) == nullptr;
}

LockFreeQueue* CreateLockFreeQueue(MemoryLabel label)
{
    return TOLVO_NEW(LockFreeQueue, label)(label);
}

void DestroyLockFreeQueue(LockFreeQueue* queue, MemoryLabel label)
{
    TOLVO_DELETE(queue, label);
}
