// The GameObject class record, its component list, message delivery, activation, the active lists, the
// serialized layout's older form and the load-time repair of the component list.
#include "Runtime/BaseClasses/GameObject.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

const char* const kSendMessageRestrictedMessage =
    "SendMessage cannot be called during Awake, CheckConsistency, or OnValidate";
const char* const kLayerOutOfRangeMessage =
    "A game object can only be in one layer. The layer needs to be in the range [0...31]";
const char* const kAlreadyActivatingMessage = "GameObject is already being activated or deactivated.";
const char* const kActivateWhileDestroyingMessage = "GameObjects can not be made active when they are being destroyed.";
const char* const kDuplicateComponentEntryFormat =
    "Object %s (named '%s') has multiple entries of the same %s component. Removing it!";
const char* const kComponentNotLoadedMessage = "Component could not be loaded when loading game object. Cleaning up!";
const char* const kBrokenGameObjectReferenceFormat = "Component (%s) has a broken GameObject reference. Fixing!";
const char* const kComponentOwnedElsewhereFormat = "Failed to load component (%s)! Removing it!";
const char* const kPrefabMultipleTransformsMessage =
    "Prefab has multiple Transform components! Removing them automatically would not be safe.";
const char* const kMultipleTransformsMergedMessage = "GameObject has multiple Transform components! Merged into single one.";
const char* const kMissingTransformAddedMessage = "Transform component could not be found on game object. Adding one!";

TOLVO_IMPLEMENT_OBJECT_CLASS(GameObject)

namespace
{
ActiveGameObjectLists* s_ActiveLists = nullptr;

// The hide flags a component listed by another GameObject gets when it is dropped from this one's list.
constexpr int kOrphanedComponentHideFlags = 61;

void InitListHead(GameObjectListNode& head)
{
    head.prev = &head;
    head.next = &head;
    head.owner = nullptr;
}

const char* TypeNameOfIndex(uint32_t typeIndex)
{
    const Type* type = Type::GetTypeByRuntimeTypeIndex(typeIndex);
    return type != nullptr ? type->GetName() : "";
}

// A RectTransform that takes over a transform's local position also takes its x and y as anchored position:
// the rectangle update derives the local position from the anchored one and would otherwise move it to 0, 0.
void TakeOverAnchoredPosition(Transform* t, const Vector3f& position)
{
    if (t->GetType() == RectTransform::GetClassType())
        static_cast<RectTransform*>(t)->SetAnchoredPositionWithoutNotification(Vector2f(position.x, position.y));
}
} // namespace

// Lists ---------------------------------------------------------------------------------------------------------

void GameObjectListNode::Unlink()
{
    if (next == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

void GameObjectListNode::InsertBefore(GameObjectListNode& head)
{
    Unlink();
    prev = head.prev;
    next = &head;
    head.prev->next = this;
    head.prev = this;
}

ActiveGameObjectLists* GetActiveGameObjectLists()
{
    return s_ActiveLists;
}

void GameObject::InitializeClass()
{
    if (s_ActiveLists != nullptr)
        return;
    void* memory = MallocWithLabel(sizeof(ActiveGameObjectLists), 16, kMemBaseObject, kAllocateOptionNone, __FILE__, __LINE__);
    s_ActiveLists = new (memory) ActiveGameObjectLists();
    InitListHead(s_ActiveLists->tagged);
    InitListHead(s_ActiveLists->untagged);
}

void GameObject::CleanupClass()
{
    if (s_ActiveLists == nullptr)
        return;
    for (GameObjectListNode* head : {&s_ActiveLists->tagged, &s_ActiveLists->untagged})
    {
        while (head->next != head)
            head->next->Unlink();
    }
    FreeWithLabel(s_ActiveLists, kMemBaseObject);
    s_ActiveLists = nullptr;
}

// Class and construction ----------------------------------------------------------------------------------------

ComponentPair ComponentPair::FromComponent(Component* component)
{
    if (component == nullptr)
        return ComponentPair{kEmptyTypeIndex, nullptr};
    return ComponentPair{component->GetType()->GetRuntimeTypeIndex(), component};
}

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(label)
{
    m_Name.Clear();
    m_ActiveListNode.owner = this;
}

GameObject::~GameObject()
{
    // The destroy path deactivates first, but a GameObject deleted by any other path must not leave a dangling
    // node in the process-wide lists.
    m_ActiveListNode.Unlink();
    m_Name.Reset();
}

void GameObject::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<GameObject>("GameObject", 1, module, false);
    info.initializeClass = &GameObject::InitializeClass;
    info.cleanupClass = &GameObject::CleanupClass;
    RegisterType(info);
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
    m_CullSceneMask = kDefaultCullSceneMask;
}

void GameObject::SetName(const char* name)
{
    m_Name.AssignText(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component != nullptr)
            m_Component[i].component->SetHideFlags(flags);
    }
}

// Component list ------------------------------------------------------------------------------------------------

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return static_cast<int>(i);
    }
    return -1;
}

Component* GameObject::QueryComponentByType(const Type* type) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Type::IsDerivedFrom(m_Component[i].typeIndex, type))
            return m_Component[i].component;
    }
    return nullptr;
}

Component* GameObject::QueryComponentByExactType(const Type* type) const
{
    const uint32_t index = type->GetRuntimeTypeIndex();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].typeIndex == index)
            return m_Component[i].component;
    }
    return nullptr;
}

Transform* GameObject::QueryTransform() const
{
    return static_cast<Transform*>(QueryComponentByType(Transform::GetClassType()));
}

int GameObject::CountComponentsOfType(const Type* type) const
{
    int count = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        count += Type::IsDerivedFrom(m_Component[i].typeIndex, type) ? 1 : 0;
    return count;
}

void GameObject::AttachComponent(Component* component)
{
    component->SetGameObjectInternal(this);
    component->SetHideFlags(GetHideFlags());
    UpdateSupportedMessages();
    component->AwakeFromLoad(IsActiveInHierarchy() ? kAwakeFromLoadActivated : kAwakeFromLoadInactive);
}

void GameObject::AppendComponent(Component* component)
{
    m_Component.push_back(ComponentPair::FromComponent(component));
    AttachComponent(component);
}

void GameObject::InsertComponentFirst(Component* component)
{
    m_Component.insert(m_Component.begin(), ComponentPair::FromComponent(component));
    AttachComponent(component);
}

void GameObject::AppendComponentWithoutAwake(Component* component)
{
    m_Component.push_back(ComponentPair::FromComponent(component));
    component->SetGameObjectInternal(this);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    Component* component = m_Component[static_cast<size_t>(index)].component;
    m_Component.erase(m_Component.begin() + index, m_Component.begin() + index + 1);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    MessageData data;
    data.SetPointer(component, Component::GetClassType());
    SendMessage(kOnDidRemoveComponent, data);
    UpdateSupportedMessages();
}

// The new transform takes the old one's place through the restructure operations of the transform code: the
// old one's children move under it, it takes the old one's place under the parent (or as a scene root) and its
// local values. The old transform is deleted.
void GameObject::ReplaceTransformComponent(Component* newComponent)
{
    Transform* t = static_cast<Transform*>(newComponent);
    Transform* old = m_Component.empty() ? nullptr : static_cast<Transform*>(m_Component[0].component);
    if (old == nullptr || !Type::IsDerivedFrom(m_Component[0].typeIndex, Transform::GetClassType()))
    {
        InsertComponentFirst(newComponent);
        return;
    }
    EnsureTransformHierarchy(old);
    const Vector3f position = old->GetLocalPosition();
    const Quaternionf rotation = old->GetLocalRotation();
    const Vector3f scale = old->GetLocalScale();
    Transform* parent = old->GetParent();
    const int siblingIndex = parent != nullptr ? old->GetSiblingIndex() : 0;
    LoadedScene* scene = parent == nullptr ? old->GetSceneInternal() : nullptr;

    m_Component[0] = ComponentPair::FromComponent(t);
    t->SetGameObjectInternal(this);
    t->SetSerializedLocalValues(position, rotation, scale);
    EnsureTransformHierarchy(t);
    for (int i = 0; i < old->GetChildCount();)
    {
        if (!old->GetChild(i).SetParent(t, kLocalPositionStays))
            ++i;
    }
    if (parent != nullptr)
    {
        old->RemoveFromParentForDestroy();
        t->SetParent(parent, kLocalPositionStays);
        t->SetSiblingIndex(static_cast<uint32_t>(siblingIndex));
    }
    else if (scene != nullptr)
    {
        scene->RemoveRootTransform(old);
        scene->AddRootTransform(t);
    }
    t->SetLocalPositionRotationScale(position, rotation, scale);
    TakeOverAnchoredPosition(t, position);
    old->SetGameObjectInternal(nullptr);
    AttachComponent(t);
    DeleteObject(old);
}

namespace
{
// Appends to out the components of go and of every GameObject below it (depth first, in child order) whose
// type index passes matchesType. Where takesPart(gameObject) is false that object's own components are
// skipped; its children are visited all the same.
template <class Owner, class TakesPart, class MatchesType>
void CollectComponentsInHierarchy(Owner& go, const TakesPart& takesPart, const MatchesType& matchesType,
                                  dynamic_array<Component*>& out)
{
    if (takesPart(go))
    {
        for (const ComponentPair& pair : go.GetComponentContainerInternal())
        {
            if (matchesType(pair.typeIndex))
                out.push_back(pair.component);
        }
    }
    Transform* transform = go.QueryTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildCount(); ++i)
    {
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            CollectComponentsInHierarchy(*child, takesPart, matchesType, out);
    }
}

constexpr auto kEveryGameObject = [](const GameObject&) { return true; };
} // namespace

void GameObject::GetComponentsOfType(const Type* type, dynamic_array<Component*>& out) const
{
    CollectComponentsInHierarchy(
        *this, kEveryGameObject, [type](uint32_t typeIndex) { return Type::IsDerivedFrom(typeIndex, type); }, out);
}

void GameObject::GetComponentsOfExactType(const Type* type, dynamic_array<Component*>& out) const
{
    const uint32_t index = type->GetRuntimeTypeIndex();
    CollectComponentsInHierarchy(
        *this, kEveryGameObject, [index](uint32_t typeIndex) { return typeIndex == index; }, out);
}

void GameObject::GetComponentsInChildren(bool includeInactive, const Type* type, dynamic_array<Component*>& out)
{
    CollectComponentsInHierarchy(
        *this, [includeInactive](GameObject& go) { return includeInactive || go.IsActiveInHierarchy(); },
        [type](uint32_t typeIndex) { return Type::IsDerivedFrom(typeIndex, type); }, out);
}

Component* GameObject::AddComponentOfType(const Type* type)
{
    Object* produced = ProduceObject(Component::GetClassType(), type, 0, kMemBaseObject, kCreateObjectDefault);
    if (produced == nullptr)
        return nullptr;
    Component* component = static_cast<Component*>(produced);
    component->Reset();
    AppendComponent(component);
    component->Reset();
    component->ResetWithContext();
    component->AwakeFromLoad(kAwakeFromLoadCreatedFromCode);
    return component;
}

Component* GameObject::ReplaceTransformWithNewComponent(const Type* type)
{
    if (type == nullptr || !type->IsDerivedFrom(Transform::GetClassType()))
        return nullptr;
    Object* produced = ProduceObject(Component::GetClassType(), type, 0, kMemBaseObject, kCreateObjectDefault);
    if (produced == nullptr)
        return nullptr;
    Transform* transform = static_cast<Transform*>(produced);
    transform->Reset();
    ReplaceTransformComponent(transform);
    transform->ResetAfterReplace();
    transform->AwakeFromLoad(kAwakeFromLoadCreatedFromCode);
    return transform;
}

// Messages ------------------------------------------------------------------------------------------------------

void GameObject::SendMessage(const MessageDescriptor& message, MessageData& data)
{
    if ((GetExecutionRestrictions() & kExecutionRestrictionNoSendMessage) != 0)
        ReportLogMessage(kSendMessageRestrictedMessage, kLogModeWarning, __FILE__, __LINE__);
    const MessageDispatchTable& table = GetMessageDispatchTable();
    // The count is re-read each time: a handler may add or remove components. A handler (a script) may also
    // destroy this GameObject: the walk ends once it is gone.
    const InstanceID self = GetInstanceID();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ComponentPair pair = m_Component[i];
        if (pair.component == nullptr || !table.HasHandler(pair.typeIndex, message.m_MessageID))
            continue;
        const ClassMessageEntry* entry = table.GetEntry(pair.typeIndex);
        if (entry == nullptr)
            continue;
        table.Dispatch(*entry, pair.component, message.m_MessageID, data);
        if (FindInstanceIDInObjectMap(self) != this)
            return;
    }
}

bool GameObject::WillHandleMessage(const MessageDescriptor& message)
{
    const MessageDispatchTable& table = GetMessageDispatchTable();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ComponentPair pair = m_Component[i];
        if (pair.component == nullptr || !table.HasHandler(pair.typeIndex, message.m_MessageID))
            continue;
        if (table.CanHandleMessage(pair.component, pair.typeIndex, message))
            return true;
    }
    return false;
}

void GameObject::UpdateSupportedMessages()
{
    const uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (IsDestroying())
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component != nullptr)
            m_SupportedMessages |= m_Component[i].component->GetSupportedMessageMask();
    }
    if (m_SupportedMessages == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component != nullptr)
            m_Component[i].component->OnSupportedMessagesChanged(m_SupportedMessages);
    }
}

void GameObject::PrepareForDestroy()
{
    m_ActivationState |= kActivationStateDestroying;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component != nullptr)
            m_Component[i].component->PrepareForDestroy();
    }
}

// Layer, tag, culling mask --------------------------------------------------------------------------------------

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= 32)
    {
        ReportLogMessage(kLayerOutOfRangeMessage, kLogModeError, __FILE__, __LINE__);
        return;
    }
    m_Layer = layer;
    MessageData empty;
    SendMessage(kOnLayersChanged, empty);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    UpdateActiveListMembership();
    MessageData empty;
    SendMessage(kOnLayersChanged, empty);
}

uint64_t GameObject::GetSceneCullingMask() const
{
    LoadedScene* scene = nullptr;
    if (Transform* transform = QueryTransform())
        scene = transform->GetScene();
    if (scene == nullptr)
        scene = GetSceneManager().GetActiveScene();
    if (scene == nullptr)
        return ~0ull;
    return scene->GetCullingMask();
}

void GameObject::SendMessageRecursiveCullScene(uint64_t mask)
{
    m_CullSceneMask = mask;
    if (Transform* transform = QueryTransform())
    {
        for (int i = 0; i < transform->GetChildCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                child->SendMessageRecursiveCullScene(mask);
        }
    }
    MessageData empty;
    SendMessage(kOnCullSceneChanged, empty);
}

void GameObject::SetSceneCullingMask(uint64_t mask)
{
    SendMessageRecursiveCullScene(mask);
}

void GameObject::CopyPropertiesForClone(GameObject& clone) const
{
    clone.m_Layer = m_Layer;
    clone.m_Tag = m_Tag;
    clone.m_IsActive = m_IsActive;
    clone.m_Name = m_Name;
    clone.m_IsActiveCached = 255;
}

// Activation ----------------------------------------------------------------------------------------------------

bool GameObject::ComputeActiveInHierarchy()
{
    const bool own = m_IsActive && !IsPersistent();
    m_IsActiveCached = own ? 1 : 0;
    bool result = own;
    Transform* transform = QueryTransform();
    if (own && transform != nullptr && transform->GetParent() != nullptr)
    {
        if (GameObject* parent = transform->GetParent()->GetGameObjectPtr())
            result = parent->IsActiveInHierarchy();
    }
    m_IsActiveCached = result ? 1 : 0;
    return result;
}

bool GameObject::IsSelfAndAncestorsActive() const
{
    if (!m_IsActive)
        return false;
    Transform* transform = QueryTransform();
    for (Transform* p = transform != nullptr ? transform->GetParent() : nullptr; p != nullptr; p = p->GetParent())
    {
        GameObject* owner = p->GetGameObjectPtr();
        if (owner != nullptr && !owner->m_IsActive)
            return false;
    }
    return true;
}

void GameObject::UpdateActiveListMembership()
{
    m_ActiveListNode.Unlink();
    if (s_ActiveLists == nullptr || !IsActiveInHierarchy())
        return;
    m_ActiveListNode.InsertBefore(m_Tag != 0 ? s_ActiveLists->tagged : s_ActiveLists->untagged);
}

void GameObject::ActivationPass(int operation, dynamic_array<InstanceID>& queue)
{
    if (IsActivating())
    {
        ReportLogMessage(kAlreadyActivatingMessage, kLogModeError, __FILE__, __LINE__, GetInstanceID());
        return;
    }
    bool changed = true;
    bool active;
    if (m_IsActiveCached == 255)
    {
        active = ComputeActiveInHierarchy();
    }
    else
    {
        const uint8_t old = m_IsActiveCached;
        m_IsActiveCached = 255;
        active = ComputeActiveInHierarchy();
        changed = (active ? 1 : 0) != old;
    }
    const int32_t destroying = m_ActivationState & kActivationStateDestroying;
    m_ActivationState = destroying | (active ? kActivationStateActivatingChildren : kActivationStateDeactivatingChildren);

    if (Transform* transform = QueryTransform())
    {
        // Re-read the count: a handler may restructure the children (it is refused while this pass runs, but a
        // refused child still has to be visited only once).
        for (int i = 0; i < transform->GetChildCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                child->ActivationPass(operation, queue);
        }
    }

    if (!changed)
    {
        m_ActivationState = destroying;
        return;
    }
    if (active)
    {
        m_ActivationState = destroying | kActivationStateActivatingComponents;
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            component->SetGameObjectInternal(this);
            queue.push_back(component->GetInstanceID());
        }
        UpdateActiveListMembership();
    }
    else
    {
        m_ActivationState = destroying | kActivationStateDeactivatingComponents;
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            if (Component* component = m_Component[i].component)
                component->Deactivate(operation);
        }
        m_ActiveListNode.Unlink();
    }
    m_ActivationState = destroying;
}

void GameObject::ActivateAwakeRecursively(int operation)
{
    // The awake queue: components are found again by id when awoken, so one destroyed meanwhile is skipped.
    dynamic_array<InstanceID> queue(kMemTempAlloc);
    ActivationPass(operation, queue);
    for (size_t i = 0; i < queue.size(); ++i)
    {
        if (Object* object = FindInstanceIDInObjectMap(queue[i]))
            object->AwakeFromLoad(kAwakeFromLoadActivated);
    }
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    if (IsDestroying())
    {
        ReportLogMessage(kActivateWhileDestroyingMessage, kLogModeError, __FILE__, __LINE__, GetInstanceID());
        return;
    }
    m_IsActive = true;
    ActivateAwakeRecursively(kDeactivateNormal);
}

void GameObject::Deactivate(int operation)
{
    if (IsActiveInHierarchy())
    {
        m_IsActive = false;
        ActivateAwakeRecursively(operation);
        return;
    }
    m_IsActive = false;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kDeactivateNormal);
}

namespace
{
void SetSelfActiveBelow(Transform* transform, bool active)
{
    for (int i = 0; i < transform->GetChildCount(); ++i)
    {
        Transform& child = transform->GetChild(i);
        SetSelfActiveBelow(&child, active);
        if (GameObject* owner = child.GetGameObjectPtr())
            owner->SetSelfActiveFlag(active);
    }
}
} // namespace

void GameObject::SetActiveRecursively(bool active)
{
    if (Transform* transform = QueryTransform())
        SetSelfActiveBelow(transform, active);
    m_IsActive = active;
    ActivateAwakeRecursively(kDeactivateNormal);
}

void GameObject::RefreshActiveAfterReparent()
{
    if (m_IsActiveCached != 255)
        ActivateAwakeRecursively(kDeactivateNormal);
}

void GameObject::AwakeFromLoad(int mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kAwakeFromLoadSceneLoaded)
        m_IsActiveCached = 255;
    UpdateSupportedMessages();
    UpdateActiveListMembership();
}

// Load repair ---------------------------------------------------------------------------------------------------

void GameObject::ReadFormerComponentList(ConvertingReadSerializer& serializer)
{
    // Layouts up to version 4 stored {class id, component} pairs; the class id is not trusted.
    dynamic_array<std::pair<int32_t, PPtr<Component>>> former(kMemTempAlloc);
    serializer.Transfer(former, "m_Component");
    const bool throughManager = (serializer.GetFlags() & kSerializeLoadThroughManager) != 0;
    for (size_t i = 0; i < former.size(); ++i)
    {
        Object* object = DereferenceInstanceID(former[i].second.GetInstanceID(), throughManager);
        if (object == nullptr || !object->IsDerivedFrom(Component::GetClassType()))
            continue;
        Component* component = static_cast<Component*>(object);
        m_Component.push_back(ComponentPair{component->GetCachedTypeIndex(), component});
    }
}

void GameObject::RemoveEntryForRepair(int index, Component* component)
{
    (void)component;
    m_Component.erase(m_Component.begin() + index, m_Component.begin() + index + 1);
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    const InstanceID self = GetInstanceID();

    // 1. Duplicate entries (two empty entries count as the same).
    for (size_t a = 0; a < m_Component.size(); ++a)
    {
        const InstanceID idA = m_Component[a].component != nullptr ? m_Component[a].component->GetInstanceID() : 0;
        for (size_t b = a + 1; b < m_Component.size();)
        {
            const InstanceID idB =
                m_Component[b].component != nullptr ? m_Component[b].component->GetInstanceID() : 0;
            if (idA != idB)
            {
                ++b;
                continue;
            }
            CoreString text = Format(kDuplicateComponentEntryFormat, GetType()->GetName(), GetName(),
                                     TypeNameOfIndex(m_Component[a].typeIndex));
            ReportLogMessage(text.c_str(), kLogModeError, __FILE__, __LINE__, self);
            RemoveEntryForRepair(static_cast<int>(b), m_Component[b].component);
        }
    }

    // 2. Components that are neither in memory nor loadable.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        if (component != nullptr && IsObjectAvailable(component->GetInstanceID()))
        {
            ++i;
            continue;
        }
        ReportLogMessage(kComponentNotLoadedMessage, kLogModeError, __FILE__, __LINE__, self);
        RemoveEntryForRepair(static_cast<int>(i), component);
    }

    // 3. Cached type indices.
    for (ComponentPair& pair : m_Component)
        pair.typeIndex = pair.component != nullptr ? pair.component->GetCachedTypeIndex() : ComponentPair::kEmptyTypeIndex;

    // 4. Back links.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (owner == nullptr)
        {
            component->SetGameObjectInternal(this);
            CoreString text = Format(kBrokenGameObjectReferenceFormat, component->GetType()->GetName());
            ReportLogMessage(text.c_str(), kLogModeError, __FILE__, __LINE__, self);
            ++i;
            continue;
        }
        CoreString text = Format(kComponentOwnedElsewhereFormat, component->GetType()->GetName());
        ReportLogMessage(text.c_str(), kLogModeError, __FILE__, __LINE__, self);
        component->SetHideFlags(kOrphanedComponentHideFlags);
        RemoveEntryForRepair(static_cast<int>(i), component);
    }

    // 5. Exactly one transform, first.
    if (!EnsureSingleTransformFirst())
    {
        ReportLogMessage(IsPersistent() ? kPrefabMultipleTransformsMessage : kMultipleTransformsMergedMessage,
                         kLogModeError, __FILE__, __LINE__, self);
    }
}

bool GameObject::EnsureSingleTransformFirst()
{
    const Type* transformType = Transform::GetClassType();
    int found = 0;
    int keptIndex = -1;
    bool mergedDifferentClasses = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        if (component == nullptr || !component->IsDerivedFrom(transformType))
        {
            ++i;
            continue;
        }
        ++found;
        if (keptIndex < 0)
        {
            keptIndex = static_cast<int>(i);
            ++i;
            continue;
        }
        if (IsPersistent())
            return false;
        Transform* kept = static_cast<Transform*>(m_Component[static_cast<size_t>(keptIndex)].component);
        Transform* other = static_cast<Transform*>(component);
        // A RectTransform wins over any other class; otherwise two different classes resolve to the later one.
        const bool keepFirst = mergedDifferentClasses || other->GetType() == kept->GetType() ||
                               std::strcmp(kept->GetType()->GetName(), "RectTransform") == 0;
        const bool copyLocal = !(mergedDifferentClasses || other->GetType() == kept->GetType());
        if (copyLocal)
            mergedDifferentClasses = true;
        Transform* removed = keepFirst ? other : kept;
        Transform* survivor = keepFirst ? kept : other;
        MergeTransformInto(removed, survivor, copyLocal);
        const int removedIndex = GetComponentIndex(removed);
        m_Component.erase(m_Component.begin() + removedIndex, m_Component.begin() + removedIndex + 1);
        removed->SetGameObjectInternal(nullptr);
        MessageData data;
        data.SetPointer(removed, Component::GetClassType());
        SendMessage(kOnDidRemoveComponent, data);
        UpdateSupportedMessages();
        DeleteObject(removed);
        keptIndex = GetComponentIndex(survivor);
        // Continue with the entry now at the removed entry's index, or after the survivor when the kept one
        // was replaced (entries before it were visited already).
        i = removed == other ? static_cast<size_t>(removedIndex) : static_cast<size_t>(keptIndex) + 1;
    }
    if (found == 0)
    {
        ReportLogMessage(kMissingTransformAddedMessage, kLogModeError, __FILE__, __LINE__, GetInstanceID());
        if (AddComponentOfType(transformType) == nullptr)
            return true;
        keptIndex = static_cast<int>(m_Component.size()) - 1;
    }
    if (keptIndex > 0)
    {
        const ComponentPair pair = m_Component[static_cast<size_t>(keptIndex)];
        m_Component.erase(m_Component.begin() + keptIndex, m_Component.begin() + keptIndex + 1);
        m_Component.insert(m_Component.begin(), pair);
    }
    return found <= 1;
}

// Merging goes through the restructure operations of the transform code; the removed transform is left
// without parent or children for its deletion.
void MergeTransformInto(Transform* removed, Transform* kept, bool copyLocal)
{
    EnsureTransformHierarchy(removed);
    EnsureTransformHierarchy(kept);
    const Vector3f position = removed->GetLocalPosition();
    const Quaternionf rotation = removed->GetLocalRotation();
    const Vector3f scale = removed->GetLocalScale();

    LoadedScene* removedScene = removed->GetParent() == nullptr ? removed->GetSceneInternal() : nullptr;
    if (removedScene != nullptr && kept->GetParent() == nullptr && kept->GetSceneInternal() != removedScene)
    {
        if (LoadedScene* old = kept->GetSceneInternal())
            old->RemoveRootTransform(kept);
        removedScene->AddRootTransform(kept);
    }
    if (Transform* parent = removed->GetParent())
    {
        const int siblingIndex = removed->GetSiblingIndex();
        removed->RemoveFromParentForDestroy();
        if (kept->GetParent() == nullptr)
        {
            if (LoadedScene* old = kept->GetSceneInternal())
                old->RemoveRootTransform(kept);
            kept->SetParent(parent, kLocalPositionStays);
            kept->SetSiblingIndex(static_cast<uint32_t>(siblingIndex));
        }
    }
    for (int i = 0; i < removed->GetChildCount();)
    {
        Transform& child = removed->GetChild(i);
        if (&child == kept || kept->FindChildEntry(&child) < kept->GetChildCount())
        {
            ++i;
            continue;
        }
        if (!child.SetParent(kept, kLocalPositionStays))
            ++i;
    }
    if (copyLocal)
    {
        // The serialized copies too: the awakening that follows a load repair pushes them into the storage.
        kept->SetSerializedLocalValues(position, rotation, scale);
        kept->SetLocalPositionRotationScale(position, rotation, scale);
        TakeOverAnchoredPosition(kept, position);
    }
}
