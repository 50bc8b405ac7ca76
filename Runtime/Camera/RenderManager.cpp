// The render manager's OnRenderObject list.
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Mono/MonoBehaviour.h"

RenderManager& GetRenderManager()
{
    static RenderManager s_Manager;
    return s_Manager;
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    // Each node moves back to the list before its call, so a behaviour that unlinks itself (or another one
    // still waiting) during a call is simply not visited.
    BehaviourListHead pending;
    pending.SpliceBack(m_OnRenderObject);
    while (!pending.IsEmpty())
    {
        BehaviourListNode* node = pending.First();
        node->Unlink();
        m_OnRenderObject.PushBack(*node);
        static_cast<MonoBehaviour*>(node->owner)->CallOnRenderObject();
    }
}
