#include "Runtime/Threads/LockFreeStack.h"

#include "Runtime/Allocator/MemoryManager.h"

void LockFreeStack::PushAll(LockFreeStackNode* first, LockFreeStackNode* last)
{
    PointerTag expected = m_Top.Load();
    for (;;)
    {
        StoreNextNode(last, static_cast<LockFreeStackNode*>(expected.pointer));
        if (m_Top.CompareExchange(expected, PointerTag{first, expected.tag + 1, 0}))
            return;
    }
}

LockFreeStackNode* LockFreeStack::Pop()
{
    PointerTag expected = m_Top.Load();
    for (;;)
    {
        LockFreeStackNode* top = static_cast<LockFreeStackNode*>(expected.pointer);
        if (top == nullptr)
            return nullptr;
        // The link may be stale when another thread took top meanwhile; the tag makes the swap fail then.
        if (m_Top.CompareExchange(expected, PointerTag{LoadNextNode(top), expected.tag + 1, 0}))
            return top;
    }
}

LockFreeStackNode* LockFreeStack::PopAll()
{
    PointerTag expected = m_Top.Load();
    for (;;)
    {
        if (expected.pointer == nullptr)
            return nullptr;
        if (m_Top.CompareExchange(expected, PointerTag{nullptr, expected.tag + 1, 0}))
            return static_cast<LockFreeStackNode*>(expected.pointer);
    }
}

LockFreeStack* CreateLockFreeStack()
{
    return TOLVO_NEW(LockFreeStack, kMemThread)();
}

void DestroyLockFreeStack(LockFreeStack* stack)
{
    TOLVO_DELETE(stack, kMemThread);
}
