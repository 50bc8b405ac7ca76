// Intrusive lock-free LIFO: any record whose first word is its next pointer. The top and a 32-bit tag change
// together (16-byte compare-and-swap), which guards against ABA when nodes are recycled.
#pragma once

#include "Runtime/Threads/AtomicPointerTag.h"

// Derive pooled records from this so that their first word is the link.
struct LockFreeStackNode
{
    LockFreeStackNode* next = nullptr;
};

// Nodes are never allocated or freed by the stack. A node being popped may have its link read by another
// thread at the same moment, so node memory must stay readable while the stack is in use (recycle, don't free).
class alignas(16) LockFreeStack
{
public:
    LockFreeStack() = default;
    LockFreeStack(const LockFreeStack&) = delete;
    LockFreeStack& operator=(const LockFreeStack&) = delete;

    void Push(LockFreeStackNode* node) { PushAll(node, node); }
    // Pushes an already linked chain first..last; first becomes the top and the order is kept.
    void PushAll(LockFreeStackNode* first, LockFreeStackNode* last);
    LockFreeStackNode* Pop();
    // The whole chain, top first, or null; the stack is empty afterwards.
    LockFreeStackNode* PopAll();
    bool IsEmpty() const { return m_Top.LoadPointer() == nullptr; }

private:
    AtomicPointerTag m_Top;
};

// Allocated 16-byte aligned under label Thread.
LockFreeStack* CreateLockFreeStack();
void DestroyLockFreeStack(LockFreeStack* stack);

inline LockFreeStackNode* LoadNextNode(const LockFreeStackNode* node)
{
    return AtomicLoadRelaxed(&node->next);
}
inline void StoreNextNode(LockFreeStackNode* node, LockFreeStackNode* next)
{
    AtomicStoreRelaxed(&node->next, next);
}
