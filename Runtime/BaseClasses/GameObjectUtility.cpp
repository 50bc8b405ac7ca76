// Adding components with planning and refusals, checked destruction with hierarchies deleted in batches, and
// the small creation, lookup and description helpers over GameObjects.
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include <cstdarg>
#include <cstring>

#include "Runtime/BaseClasses/AssetBundleModuleInterface.h"
#include "Runtime/BaseClasses/ComponentRequirements.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Transform/Transform.h"

const char* const kAddToDestroyingGameObjectMessage = "Can't add component to object that is being destroyed.";
const char* const kAddNotAComponentFormat = "Can't add component because '%s' is not derived from Component.";
const char* const kAddConflictsWithExistingFormat =
    "Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!";
const char* const kAddConflictsWithPlannedFormat =
    "Can't add component '%s' to %s because it conflicts with the '%s' derived component!";
const char* const kAddAlreadyAddedFormat =
    "Can't add component '%s' to %s because such a component is already added to the game object!";
const char* const kAddToGeneratedPrefabFormat = "Can't add component '%s' to %s because the game object is a "
                                                "generated prefab and can only be modified through an "
                                                "AssetPostprocessor.";
const char* const kAddAbstractFormat =
    "Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' "
    "instead.";
const char* const kAddMissingRequirementFormat =
    "Adding component failed. Add required component of type %s to the game object '%s' first.";
const char* const kAddCreationFailedFormat = "Failure to create component of type '%s' (0x%08X)";
const char* const kAddClassDoesNotExistFormat = "Can't add component because class '%s' doesn't exist!";

const char* const kDestroyTransformFormat =
    "Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on "
    "the game object instead. Destroying the transform component is not allowed.";
const char* const kCannotRemoveDependencyFormat = "Can't remove %s because %s depends on it";
const char* const kDestroyMultipleTimesMessage =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kDestroyComponentRestrictedMessage =
    "Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks "
    "or OnValidate. You must use Destroy instead.";
const char* const kDestroyComponentWhileActivatingMessage =
    "Cannot destroy Component while GameObject is being activated or deactivated.";
const char* const kDestroyTransformComponentFormat =
    "Can't destroy %s component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game "
    "object instead. Destroying the %s component is not allowed.";
const char* const kComponentRemovingFailureMessage = "Component Removing internal failure";
const char* const kDestroyAssetBundleMessage =
    "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle.";
const char* const kDestroyGameObjectRestrictedMessage =
    "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks "
    "or OnValidate. You must use Destroy instead.";
const char* const kDestroyGameObjectWhileActivatingMessage =
    "Cannot destroy GameObject while it is being activated or deactivated.";
const char* const kDestroyWhileParentActivatingMessage =
    "Cannot destroy GameObject while it's parent is being activated or deactivated.";
const char* const kDestroyNotAllowedFormat = "Destroying object \"%s\" is not allowed at this time.";
const char* const kSceneHierarchyPathPrefix = "Scene hierarchy path";

namespace
{
// Hide flags of generated prefabs (refused additions) and of objects that may not be destroyed now.
constexpr int kHideFlagGeneratedPrefab = 8;
constexpr int kHideFlagDontDestroy = 64;
constexpr const char* kEngineNamespacePrefix = "TolvoEngine.";

void Refuse(CoreString* error, const CoreString& text)
{
    if (error != nullptr)
        *error = text;
}

void LogError(const char* text, Object* context)
{
    ReportLogMessage(text, kLogModeError, __FILE__, __LINE__, context != nullptr ? context->GetInstanceID() : 0);
}

bool IsExactlyMonoBehaviour(const Type* type)
{
    return type != nullptr && std::strcmp(type->GetName(), "MonoBehaviour") == 0;
}

bool GameObjectHasComponentOf(const GameObject& go, const Type* type)
{
    return go.QueryComponentByType(type) != nullptr;
}

bool PendingHasRequestOf(const dynamic_array<ComponentAddRequest>& pending, const Type* type)
{
    for (const ComponentAddRequest& request : pending)
    {
        if (request.type->IsDerivedFrom(type))
            return true;
    }
    return false;
}

CoreString MissingRequirementMessage(const Type* required, const GameObject& go)
{
    dynamic_array<const Type*> candidates(kMemTempAlloc);
    FindAllDerivedTypes(required, candidates, true);
    CoreString list;
    for (const Type* candidate : candidates)
    {
        if (!list.empty())
            list += " or ";
        list += "'";
        list += candidate->GetName();
        list += "'";
    }
    return Format(kAddMissingRequirementFormat, list.c_str(), go.GetName());
}
} // namespace

// Adding ---------------------------------------------------------------------------------------------------------

bool CanAddComponentOfType(GameObject& go, const Type* type)
{
    if (GameObjectHasComponentOf(go, type) && !AllowsMultipleComponentsOfType(type))
        return false;
    for (const Type* conflict : GetConflictingComponentTypes(type))
    {
        if (GameObjectHasComponentOf(go, conflict))
            return false;
    }
    return true;
}

bool CollectComponentsToAdd(GameObject& go, const Type* type, ManagedClass* scriptClass,
                            dynamic_array<ComponentAddRequest>& addList,
                            dynamic_array<ComponentAddRequest>& pendingList, CoreString* error)
{
    const char* typeName = type->GetName();
    if (go.IsDestroying())
    {
        Refuse(error, kAddToDestroyingGameObjectMessage);
        return false;
    }
    if (!type->IsDerivedFrom(Component::GetClassType()))
    {
        if (error != nullptr)
            *error = Format(kAddNotAComponentFormat, typeName);
        return false;
    }
    const dynamic_array<const Type*>& conflicts = GetConflictingComponentTypes(type);
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        const uint32_t present = go.GetComponentPairAtIndex(i).typeIndex;
        for (const Type* conflict : conflicts)
        {
            if (!Type::IsDerivedFrom(present, conflict))
                continue;
            if (error != nullptr)
            {
                const Type* presentType = Type::GetTypeByRuntimeTypeIndex(present);
                *error = Format(kAddConflictsWithExistingFormat, typeName, go.GetName(),
                                presentType != nullptr ? presentType->GetName() : "");
            }
            return false;
        }
    }
    for (const ComponentAddRequest& request : pendingList)
    {
        for (const Type* conflict : conflicts)
        {
            if (!request.type->IsDerivedFrom(conflict))
                continue;
            if (error != nullptr)
                *error = Format(kAddConflictsWithPlannedFormat, typeName, go.GetName(), conflict->GetName());
            return false;
        }
    }
    if (!CanAddComponentOfType(go, type))
    {
        if (error != nullptr)
            *error = Format(kAddAlreadyAddedFormat, typeName, go.GetName());
        return false;
    }
    if (go.IsPersistent() && (go.GetHideFlags() & kHideFlagGeneratedPrefab) != 0)
    {
        if (error != nullptr)
            *error = Format(kAddToGeneratedPrefabFormat, typeName, go.GetName());
        return false;
    }
    if (type->IsAbstract())
    {
        if (error != nullptr)
            *error = Format(kAddAbstractFormat, typeName, typeName);
        return false;
    }
    pendingList.push_back(ComponentAddRequest{type, scriptClass});

    // Native requirements, each planned before the component that needs it. The array is copied: planning a
    // requirement may create table entries and move the map's storage.
    dynamic_array<const Type*> required(kMemTempAlloc);
    required = GetRequiredComponentTypes(type);
    for (const Type* requirement : required)
    {
        if (GameObjectHasComponentOf(go, requirement) || PendingHasRequestOf(pendingList, requirement))
            continue;
        if (requirement->IsAbstract())
        {
            if (error != nullptr)
                *error = MissingRequirementMessage(requirement, go);
            return false;
        }
        if (!CollectComponentsToAdd(go, requirement, nullptr, addList, pendingList, error))
            return false;
    }
    // Script rules come from the scripts' managed attributes, which the scripting runtime answers; without it a
    // script component is planned by its native class alone.
    addList.push_back(ComponentAddRequest{type, scriptClass});
    return true;
}

Component* CreateAndAttachComponent(GameObject& go, const Type* type, ManagedClass* scriptClass, MonoScript* script,
                                    CoreString* error)
{
    (void)script;
    if (type == nullptr)
        return nullptr;
    Object* produced = ProduceObject(Component::GetClassType(), type, 0, kMemBaseObject, kCreateObjectDefault);
    if (produced == nullptr)
    {
        if (error != nullptr)
            *error = Format(kAddCreationFailedFormat, type->GetName(), static_cast<unsigned>(type->GetPersistentTypeID()));
        return nullptr;
    }
    Component* component = static_cast<Component*>(produced);
    component->Reset();
    // A script component gets its script and instance before it joins the GameObject and awakes.
    if (scriptClass != nullptr)
    {
        const ScriptingRuntimeServices* scripting = GetScriptingRuntimeServices();
        if (scripting != nullptr && scripting->attachScriptClass != nullptr)
            scripting->attachScriptClass(component, scriptClass);
    }
    if (type->IsDerivedFrom(Transform::GetClassType()))
    {
        if (go.QueryTransform() != nullptr)
        {
            go.ReplaceTransformComponent(component);
            static_cast<Transform*>(component)->ResetAfterReplace();
        }
        else
        {
            go.InsertComponentFirst(component);
            component->Reset();
            component->ResetWithContext();
        }
    }
    else
    {
        go.AppendComponent(component);
        component->Reset();
        component->ResetWithContext();
    }
    MessageData data;
    data.SetPointer(component, Component::GetClassType());
    go.SendMessage(kOnDidAddComponent, data);
    component->AwakeFromLoad(kAwakeFromLoadCreatedFromCode);
    return component;
}

Component* AddComponentWithType(GameObject& go, const Type* type, ManagedClass* scriptClass, CoreString* error)
{
    if (type == nullptr)
        return nullptr;
    dynamic_array<ComponentAddRequest> addList(kMemTempAlloc);
    dynamic_array<ComponentAddRequest> pendingList(kMemTempAlloc);
    if (!CollectComponentsToAdd(go, type, scriptClass, addList, pendingList, error) || addList.empty())
        return nullptr;
    Component* last = nullptr;
    for (const ComponentAddRequest& request : addList)
    {
        CoreString entryError(kMemString);
        last = CreateAndAttachComponent(go, request.type, request.scriptClass, nullptr,
                                        error != nullptr ? &entryError : nullptr);
        if (error != nullptr && !entryError.empty())
            *error += entryError;
    }
    return last;
}

Component* AddComponentByName(GameObject& go, const char* name, CoreString* error)
{
    const size_t prefixLength = std::strlen(kEngineNamespacePrefix);
    if (std::strncmp(name, kEngineNamespacePrefix, prefixLength) == 0)
        name += prefixLength;
    const Type* type = FindTypeByName(name, false);
    if (type != nullptr && type->IsDerivedFrom(Component::GetClassType()))
        return AddComponentWithType(go, type, nullptr, error);
    // Script classes are looked up in the scripting runtime's script list, which does not exist yet.
    if (error != nullptr)
        *error = Format(type != nullptr ? kAddNotAComponentFormat : kAddClassDoesNotExistFormat, name);
    return nullptr;
}

namespace
{
// Adds the component named first, then those named by nextName() until it gives null; each name that cannot
// be added is logged and skipped.
template <class NextName>
void AddComponentsNamedInList(GameObject& go, const char* first, NextName nextName)
{
    CoreString error(kMemString);
    for (const char* name = first; name != nullptr; name = nextName())
    {
        if (AddComponentByName(go, name, &error) == nullptr)
            LogError(error.c_str(), nullptr);
    }
}

// The same for a null-terminated argument list that follows first.
void AddComponentsNamedInArguments(GameObject& go, const char* first, va_list further)
{
    AddComponentsNamedInList(go, first, [&further] { return va_arg(further, const char*); });
}
} // namespace

void AddComponentsByNamesArray(GameObject& go, const char* first, const char* const* further)
{
    if (first == nullptr)
        return;
    size_t i = 0;
    AddComponentsNamedInList(go, first, [further, &i] { return further != nullptr ? further[i++] : nullptr; });
}

void AddComponentsByNames(GameObject& go, const char* first, ...)
{
    if (first == nullptr)
        return;
    va_list names;
    va_start(names, first);
    AddComponentsNamedInArguments(go, first, names);
    va_end(names);
}

// Removing and destroying ---------------------------------------------------------------------------------------

bool CanRemoveComponent(Component& component, CoreString* error)
{
    if (component.IsDerivedFrom(Transform::GetClassType()))
        return CanRemoveComponentWithReplacement(component, Transform::GetClassType(), error);
    return CanRemoveComponentWithReplacement(component, nullptr, error);
}

bool CanRemoveComponentWithReplacement(Component& component, const Type* replacement, CoreString* error)
{
    GameObject* go = component.GetGameObjectPtr();
    if (go == nullptr || go->GetComponentIndex(&component) < 0)
        return false;
    const Type* type = component.GetType();
    if (type == Transform::GetClassType())
    {
        if (error != nullptr)
            *error = Format(kDestroyTransformFormat, go->GetName());
        return false;
    }
    CoreString dependents(kMemString);
    bool dependency = false;
    int sameClass = 0;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Component* other = go->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const Type* otherType = other->GetType();
        for (const Type* required : GetRequiredComponentTypes(otherType))
        {
            if (!type->IsDerivedFrom(required))
                continue;
            if (replacement != nullptr && replacement->IsDerivedFrom(required))
                continue;
            dependency = true;
            if (error != nullptr)
            {
                if (!dependents.empty())
                    dependents += ", ";
                dependents += otherType->GetName();
            }
            break;
        }
        if (!IsExactlyMonoBehaviour(otherType) && otherType == type)
            ++sameClass;
    }
    if (sameClass >= 2 || !dependency)
    {
        if (error != nullptr)
            error->clear();
        return true;
    }
    if (error != nullptr)
        *error = Format(kCannotRemoveDependencyFormat, type->GetName(), dependents.c_str());
    return false;
}

bool CheckObjectMayBeDestroyed(Object* object)
{
    if (object == nullptr || (object->GetHideFlags() & kHideFlagDontDestroy) == 0)
        return true;
    CoreString text = Format(kDestroyNotAllowedFormat, object->GetName());
    LogError(text.c_str(), object);
    return false;
}

namespace
{
// Collects objects into full batches, each deleted under one hold of the object-map lock.
class HierarchyDeleteBatch
{
public:
    HierarchyDeleteBatch() { m_Batch.Init(m_Objects, kObjectDeleteBatchSize); }
    void Add(Object* object)
    {
        if (object->IsPersistent())
            GetSerializedObjectManager().ForgetInstanceID(object->GetInstanceID(), true);
        m_Objects[m_Batch.count++] = object;
        if (m_Batch.count == m_Batch.capacity)
            Flush();
    }
    void Flush()
    {
        if (m_Batch.count == 0)
            return;
        m_Batch.Flush();
        m_Batch.count = 0;
    }

private:
    Object* m_Objects[kObjectDeleteBatchSize];
    ObjectDeleteBatch m_Batch;
};

template <class Visit>
void ForEachChildGameObject(GameObject& go, Visit visit)
{
    Transform* transform = go.QueryTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildCount(); ++i)
    {
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            visit(*child);
    }
}

GameObject* FindActivatingInHierarchy(GameObject& go)
{
    if (go.IsActivating())
        return &go;
    GameObject* found = nullptr;
    ForEachChildGameObject(go, [&found](GameObject& child) {
        if (found == nullptr)
            found = FindActivatingInHierarchy(child);
    });
    return found;
}

void PrepareHierarchy(GameObject& go, int& count)
{
    go.PrepareForDestroy();
    count += go.GetComponentCount() + 1;
    ForEachChildGameObject(go, [&count](GameObject& child) { PrepareHierarchy(child, count); });
}

void CollectHierarchy(GameObject& go, HierarchyDeleteBatch& batch)
{
    ForEachChildGameObject(go, [&batch](GameObject& child) { CollectHierarchy(child, batch); });
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        if (Component* component = go.GetComponentPtrAtIndex(i))
            batch.Add(component);
    }
    batch.Add(&go);
}
} // namespace

void DestroyGameObjectHierarchy(GameObject& go)
{
    // A GameObject of the hierarchy in its (de)activation pass refuses the whole destruction, before anything
    // is deactivated or prepared: destroying the rest would leave that pass walking deleted parents.
    if (GameObject* busy = FindActivatingInHierarchy(go))
    {
        LogError(kDestroyGameObjectWhileActivatingMessage, busy);
        return;
    }
    go.Deactivate(kDeactivateGameObjectDestroyed);
    if (GameObject* busy = FindActivatingInHierarchy(go))
    {
        LogError(kDestroyGameObjectWhileActivatingMessage, busy);
        return;
    }
    int count = 0;
    PrepareHierarchy(go, count);
    if (Transform* transform = go.QueryTransform())
        transform->RemoveFromParentForDestroy();
    if (count == 0)
        return;
    HierarchyDeleteBatch batch;
    CollectHierarchy(go, batch);
    batch.Flush();
}

void DestroyObjectImmediate(Object* object, bool skipDependencyTest)
{
    if (object == nullptr)
        return;
    const bool restricted = (GetExecutionRestrictions() & kExecutionRestrictionNoDestroy) != 0;
    if (object->IsDerivedFrom(Component::GetClassType()))
    {
        Component* component = static_cast<Component*>(object);
        GameObject* go = component->GetGameObjectPtr();
        if (go == nullptr)
        {
            component->PrepareForDestroy();
            DeleteObject(component);
            return;
        }
        if (restricted)
            return LogError(kDestroyComponentRestrictedMessage, component);
        if (go->IsDestroying())
            return LogError(kDestroyMultipleTimesMessage, nullptr);
        if (go->IsActivating())
            return LogError(kDestroyComponentWhileActivatingMessage, go);
        if (!skipDependencyTest)
        {
            CoreString error(kMemString);
            if (!CanRemoveComponent(*component, &error))
                return LogError(error.c_str(), component);
        }
        if (component->IsDerivedFrom(Transform::GetClassType()))
        {
            const char* className = component->GetType()->GetName();
            CoreString text = Format(kDestroyTransformComponentFormat, className, go->GetName(), className);
            return LogError(text.c_str(), component);
        }
        const InstanceID id = component->GetInstanceID();
        if (go->IsActiveInHierarchy())
        {
            component->Deactivate(kDeactivateComponentDestroyed);
            if (FindInstanceIDInObjectMap(id) != component)
                return;
        }
        component->PrepareForDestroy();
        if (FindInstanceIDInObjectMap(id) != component)
            return;
        const int index = go->GetComponentIndex(component);
        if (index < 0)
            LogError(kComponentRemovingFailureMessage, nullptr);
        else
            go->RemoveComponentAtIndex(index);
        DeleteObject(component);
        return;
    }
    if (!object->IsDerivedFrom(GameObject::GetClassType()))
    {
        AssetBundleModuleInterface* bundles = GetAssetBundleModuleInterface();
        if (bundles != nullptr && bundles->IsAssetBundleType(object->GetType()))
            return LogError(kDestroyAssetBundleMessage, object);
        DeleteObject(object);
        return;
    }
    GameObject* go = static_cast<GameObject*>(object);
    if (restricted)
        return LogError(kDestroyGameObjectRestrictedMessage, go);
    if (go->IsDestroying())
        return LogError(kDestroyMultipleTimesMessage, nullptr);
    if (go->IsActivating())
        return LogError(kDestroyGameObjectWhileActivatingMessage, go);
    Transform* transform = go->QueryTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    if (parentObject != nullptr && (parentObject->GetActivationState() &
                                    (kActivationStateActivatingChildren | kActivationStateDeactivatingChildren)) != 0)
        return LogError(kDestroyWhileParentActivatingMessage, go);
    DestroyGameObjectHierarchy(*go);
}

// Creating and finding ------------------------------------------------------------------------------------------

namespace
{
GameObject* NewGameObject(const CoreString& name, bool activate, bool setHideFlags, int hideFlags)
{
    Object* produced = ProduceObject(GameObject::GetClassType(), GameObject::GetClassType(), 0, kMemBaseObject,
                                     kCreateObjectDefault);
    GameObject* go = static_cast<GameObject*>(produced);
    if (setHideFlags)
        go->SetHideFlags(hideFlags);
    go->Reset();
    go->SetName(name.c_str());
    go->AwakeFromLoad(kAwakeFromLoadCreatedFromCode);
    if (activate)
        go->Activate();
    return go;
}
} // namespace

GameObject* CreateGameObject(const CoreString& name, const char* firstComponent, ...)
{
    GameObject* go = NewGameObject(name, true, false, 0);
    if (firstComponent == nullptr)
        return go;
    va_list names;
    va_start(names, firstComponent);
    AddComponentsNamedInArguments(*go, firstComponent, names);
    va_end(names);
    return go;
}

GameObject* CreateGameObjectFromArray(const CoreString& name, const char* const* components)
{
    GameObject* go = NewGameObject(name, true, false, 0);
    if (components != nullptr && components[0] != nullptr)
        AddComponentsByNamesArray(*go, components[0], components + 1);
    return go;
}

GameObject* CreateGameObjectWithHideFlags(const CoreString& name, bool activate, int hideFlags,
                                          const char* firstComponent, ...)
{
    GameObject* go = NewGameObject(name, activate, true, hideFlags);
    if (firstComponent == nullptr)
        return go;
    va_list names;
    va_start(names, firstComponent);
    AddComponentsNamedInArguments(*go, firstComponent, names);
    va_end(names);
    return go;
}

void SendMessageToAllActiveGameObjects(const MessageDescriptor& message, MessageData& data)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(GameObject::GetClassType(), ids, false);
    for (InstanceID id : ids)
    {
        Object* object = FindInstanceIDInObjectMap(id);
        if (object == nullptr)
            continue;
        GameObject* go = static_cast<GameObject*>(object);
        if (go->IsActiveInHierarchy())
            go->SendMessage(message, data);
    }
}

void ResetAndAwakeFromLoad(Object& object)
{
    object.Reset();
    object.ResetWithContext();
    object.AwakeFromLoad(kAwakeFromLoadInactive);
}

GameObject* FindGameObjectWithTag(uint16_t tag)
{
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (lists == nullptr)
        return nullptr;
    for (GameObjectListNode* node = lists->tagged.next; node != &lists->tagged; node = node->next)
    {
        if (node->owner->GetTag() == tag)
            return node->owner;
    }
    return nullptr;
}

Component* GetComponentInParents(GameObject& go, const Type* type)
{
    for (Transform* t = go.QueryTransform(); t != nullptr; t = t->GetParent())
    {
        GameObject* owner = t->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        if (Component* found = owner->QueryComponentByType(type))
            return found;
    }
    return nullptr;
}

Transform* GetTransformOfObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->IsDerivedFrom(Component::GetClassType()))
    {
        GameObject* go = static_cast<Component*>(object)->GetGameObjectPtr();
        return go != nullptr ? go->QueryTransform() : nullptr;
    }
    if (object->IsDerivedFrom(GameObject::GetClassType()))
        return static_cast<GameObject*>(object)->QueryTransform();
    return nullptr;
}

CoreString BuildGameObjectHierarchyPath(Object* object)
{
    CoreString path(kMemString);
    GameObject* go = nullptr;
    if (object != nullptr && object->IsDerivedFrom(Component::GetClassType()))
        go = static_cast<Component*>(object)->GetGameObjectPtr();
    else if (object != nullptr && object->IsDerivedFrom(GameObject::GetClassType()))
        go = static_cast<GameObject*>(object);
    if (go == nullptr)
        return path;
    for (Transform* t = go->QueryTransform(); t != nullptr; t = t->GetParent())
    {
        CoreString prefix(t->GetName(), kMemString);
        if (!path.empty())
            prefix += "/";
        prefix += path;
        path = prefix;
    }
    return path;
}

CoreString DescribeGameObjectPath(Object* object)
{
    CoreString path = BuildGameObjectHierarchyPath(object);
    if (path.empty())
        return path;
    return Format("%s \"%s\"", kSceneHierarchyPathPrefix, path.c_str());
}

CoreString GetObjectDisplayString(Object* object)
{
    if (object == nullptr)
        return CoreString("null");
    // Script components name their script's full class once the scripting runtime answers it.
    CoreString typeText = Format("TolvoEngine.%s", object->GetType()->GetName());
    return Format("%s (%s)", object->GetName(), typeText.c_str());
}

bool IsObjectDestroyAllowed(Object* object)
{
    if (object == nullptr || (object->GetHideFlags() & 64) == 0)
        return true;
    const CoreString message = Format("Destroying object \"%s\" is not allowed at this time.", object->GetName());
    ReportLogMessage(message.c_str(), kLogModeError, "", 0, object->GetInstanceID());
    return false;
}
