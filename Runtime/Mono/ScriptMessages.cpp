// Script messages by name.
#include "Runtime/Mono/ScriptMessages.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMethodCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Transform/Transform.h"

namespace
{
bool StillExists(InstanceID id)
{
    return id != 0 && PPtrToObject(id) != nullptr;
}

GameObject* GameObjectOf(InstanceID id)
{
    Object* object = id != 0 ? PPtrToObject(id) : nullptr;
    return object != nullptr && object->IsDerivedFrom(GameObject::GetClassType()) ? static_cast<GameObject*>(object)
                                                                                   : nullptr;
}

InstanceID ParentGameObjectID(GameObject& go)
{
    Transform* transform = go.QueryTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    return parentObject != nullptr ? parentObject->GetInstanceID() : 0;
}
} // namespace

namespace
{
// Each (class, name) pair is searched once for the run; nameHash is the name's ScriptMethodCache hash.
ManagedMethod* FindReceiver(MonoBehaviour& behaviour, const char* name, uint32_t nameHash)
{
    if (ScriptMethodCache* cache = GetScriptMethodCache())
        return cache->FindMethod(behaviour.GetScriptClass(), name, nameHash);
    return FindManagedMethodIncludingBases(behaviour.GetScriptClass(), name, kManagedMethodInstanceOnly);
}
} // namespace

ManagedMethod* FindScriptMessageReceiver(MonoBehaviour& behaviour, const char* name)
{
    return name != nullptr ? FindReceiver(behaviour, name, ScriptMethodCache::HashName(name)) : nullptr;
}

void CallScriptMessageReceiver(MonoBehaviour& behaviour, ManagedMethod* method, ManagedObject* argument)
{
    // A thrown exception is logged naming the behaviour; an enumerator result runs as a coroutine.
    CallMethodOrStartCoroutine(&behaviour, method, argument);
}

bool SendMessageByName(GameObject& go, const char* name, ManagedObject* argument)
{
    if (!go.IsActiveInHierarchy())
        return false;
    if (GetExecutionRestrictions() == kExecutionRestrictionNoSendMessage)
        ReportLogMessage("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.",
                         kLogModeWarning);
    if (name == nullptr)
        return false;
    const InstanceID self = go.GetInstanceID();
    // Hashed once for all the GameObject's scripts.
    const uint32_t nameHash = ScriptMethodCache::HashName(name);
    bool received = false;
    // The list is read afresh at every index: a receiver may add or remove components.
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component == nullptr || component->GetType() != MonoBehaviour::GetClassType())
            continue;
        MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(component);
        if (behaviour.GetInstance() == nullptr)
            continue;
        ManagedMethod* method = FindReceiver(behaviour, name, nameHash);
        if (method == nullptr)
            continue;
        CallScriptMessageReceiver(behaviour, method, argument);
        if (!StillExists(self))
            return true;
        received = true;
    }
    return received;
}

bool SendMessageByName(GameObject& go, const CoreString& name, ManagedObject* argument)
{
    return SendMessageByName(go, name.c_str(), argument);
}

bool SendMessageUpwardsByName(GameObject& go, const CoreString& name, ManagedObject* argument)
{
    // Each parent is taken before the calls: a receiver may destroy the GameObject it was sent to.
    InstanceID parent = ParentGameObjectID(go);
    bool received = SendMessageByName(go, name, argument);
    while (GameObject* ancestor = GameObjectOf(parent))
    {
        parent = ParentGameObjectID(*ancestor);
        received |= SendMessageByName(*ancestor, name, argument);
    }
    return received;
}

bool BroadcastMessageByName(GameObject& go, const char* name, ManagedObject* argument)
{
    // An explicit stack of ids: a hierarchy read from a file may be deeper than the native stack allows.
    // Children are collected before any of them is visited and pushed in reverse, so the walk stays depth
    // first in child order; an id whose object has gone is skipped.
    dynamic_array<InstanceID> pending(kMemTempAlloc);
    pending.push_back(go.GetInstanceID());
    bool received = false;
    while (!pending.empty())
    {
        const InstanceID id = pending.back();
        pending.pop_back();
        GameObject* current = GameObjectOf(id);
        if (current == nullptr)
            continue;
        received |= SendMessageByName(*current, name, argument);
        current = GameObjectOf(id);
        Transform* transform = current != nullptr ? current->QueryTransform() : nullptr;
        if (transform == nullptr)
            continue;
        const size_t first = pending.size();
        for (Transform* child : transform->GetChildrenInternal())
        {
            GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            pending.push_back(childObject != nullptr ? childObject->GetInstanceID() : 0);
        }
        std::reverse(pending.begin() + first, pending.end());
    }
    return received;
}

bool BroadcastMessageByName(GameObject& go, const CoreString& name, ManagedObject* argument)
{
    return BroadcastMessageByName(go, name.c_str(), argument);
}
