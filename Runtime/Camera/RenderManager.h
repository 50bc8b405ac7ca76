// The render manager: so far the list of script behaviours with OnRenderObject, called once per rendered
// camera. Behaviours link and unlink their own nodes; the walk tolerates removals during the calls.
#pragma once

#include "Runtime/BaseClasses/BehaviourManager.h"

class RenderManager
{
public:
    BehaviourListHead& GetOnRenderObjectList() { return m_OnRenderObject; }
    // Calls MonoBehaviour::CallOnRenderObject for each listed behaviour, in list order.
    void InvokeOnRenderObjectCallbacks();

private:
    BehaviourListHead m_OnRenderObject;
};

RenderManager& GetRenderManager();
