// `GameObject`: the unit of the scene graph, a named object with a layer, a tag, an active flag and an ordered
// list of components (the first is its `Transform`). Holds the component list and its class queries, message
// delivery, the activation pass with its re-entry guard, the process-wide lists of active GameObjects, the
// serialized layout and the load-time repair of the component list.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/SharedConstString.h"

class Transform;
class ConvertingReadSerializer;
class TypeTreeBuildSerializer;

// Reported (script warning) when a message is sent while sending is restricted; delivery goes on.
extern const char* const kSendMessageRestrictedMessage;
extern const char* const kLayerOutOfRangeMessage;
extern const char* const kAlreadyActivatingMessage;
extern const char* const kActivateWhileDestroyingMessage;
// Load repairs (formats take the arguments named beside each).
extern const char* const kDuplicateComponentEntryFormat; // GameObject class name, name, component class name
extern const char* const kComponentNotLoadedMessage;
extern const char* const kBrokenGameObjectReferenceFormat; // component class name
extern const char* const kComponentOwnedElsewhereFormat;   // component class name
extern const char* const kPrefabMultipleTransformsMessage;
extern const char* const kMultipleTransformsMergedMessage;
extern const char* const kMissingTransformAddedMessage;

// One entry of the component list: the runtime type index of the component's class, cached when the entry is
// made (every class query and dispatch uses it), and the component.
struct ComponentPair
{
    static constexpr uint32_t kEmptyTypeIndex = 0x80000000u;

    uint32_t typeIndex;
    Component* component;

    static ComponentPair FromComponent(Component* component);
    static const char* GetTypeString() { return "ComponentPair"; }

    // "component", a reference to a `Component`; the cached index follows the component a reader resolved.
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.TransferObjectPointer(component, "component", kFieldHideInEditor | kFieldFollowReference);
        if (serializer.IsReading() || std::is_same_v<Serializer, PPtrRemapSerializer>)
            typeIndex = component != nullptr ? component->GetCachedTypeIndex() : 0;
    }
};

// A stored component entry is one 12-byte reference: a count the remaining bytes cannot hold is refused.
template <>
struct SerializedMinimumSize<ComponentPair>
{
    static constexpr uint32_t value = 12;
};

// `m_ActivationState` values.
enum ActivationState : int32_t
{
    kActivationStateIdle = 0,
    kActivationStateActivatingChildren = 1,
    kActivationStateActivatingComponents = 2,
    kActivationStateDeactivatingChildren = 4,
    kActivationStateDeactivatingComponents = 8,
    kActivationStateMask = 1 | 2 | 4 | 8, // an activation or deactivation pass is running
    kActivationStateDestroying = 16
};

// `AwakeFromLoadMode` values.
enum : int
{
    kAwakeFromLoadInactive = 0,
    kAwakeFromLoadSceneLoaded = 3,
    kAwakeFromLoadCreatedFromCode = 4,
    kAwakeFromLoadActivated = 8
};

// `DeactivateOperation` values.
enum : int
{
    kDeactivateNormal = 0,
    kDeactivateComponentDestroyed = 1,
    kDeactivateGameObjectDestroyed = 2
};

// Membership of one GameObject in `ActiveGameObjectLists`; a head has no owner. Unlinked: prev and next null.
struct GameObjectListNode
{
    GameObjectListNode* prev = nullptr;
    GameObjectListNode* next = nullptr;
    GameObject* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
    void Unlink();
    // Links this node just before head (at the end of head's circular list).
    void InsertBefore(GameObjectListNode& head);
};

// Two circular lists: active GameObjects with a tag other than 0, then those with tag 0.
struct ActiveGameObjectLists
{
    GameObjectListNode tagged;
    GameObjectListNode untagged;
};
ActiveGameObjectLists* GetActiveGameObjectLists();

class GameObject : public EditorExtension
{
    TOLVO_DECLARE_OBJECT_CLASS(GameObject, EditorExtension)

    static constexpr int kSerializeVersion = 5;
    static constexpr uint64_t kDefaultCullSceneMask = 0x8000000000000000ull;

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    static void RegisterClass(const char* module);
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(int mode) override;
    void CheckConsistency() override;
    const char* GetName() const override { return m_Name.c_str() != nullptr ? m_Name.c_str() : ""; }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // Component list.
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[static_cast<size_t>(index)].component; }
    const ComponentPair& GetComponentPairAtIndex(int index) const { return m_Component[static_cast<size_t>(index)]; }
    const dynamic_array<ComponentPair>& GetComponentContainerInternal() const { return m_Component; }
    // For loaders and tests that build raw (unrepaired) component lists.
    dynamic_array<ComponentPair>& GetComponentContainerInternal() { return m_Component; }
    int GetComponentIndex(const Component* component) const;
    // The first component of the class or a class derived from it; null when none.
    Component* QueryComponentByType(const Type* type) const;
    Component* QueryComponentByExactType(const Type* type) const;
    template <class T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentByType(T::GetClassType()));
    }
    Transform* QueryTransform() const;
    int CountComponentsOfType(const Type* type) const;
    void AppendComponent(Component* component);
    void InsertComponentFirst(Component* component);
    void AppendComponentWithoutAwake(Component* component);
    // Puts a new Transform-derived component in place of entry 0's transform, which is deleted.
    void ReplaceTransformComponent(Component* newTransform);
    // Removes the entry, detaches the component, sends "OnDidRemoveComponent" and updates the message mask.
    void RemoveComponentAtIndex(int index);

    // Appends matching components of this GameObject and all its descendants, pre-order.
    void GetComponentsOfType(const Type* type, dynamic_array<Component*>& out) const;
    void GetComponentsOfExactType(const Type* type, dynamic_array<Component*>& out) const;
    void GetComponentsInChildren(bool includeInactive, const Type* type, dynamic_array<Component*>& out);
    // Produces, appends and awakes (mode 4) a component; null when nothing of the class can be produced.
    Component* AddComponentOfType(const Type* type);
    // Produces a Transform-derived component and puts it in place of the current transform; null for other
    // classes.
    Component* ReplaceTransformWithNewComponent(const Type* type);

    // Calls the handler of every component whose class handles the message, in list order.
    void SendMessage(const MessageDescriptor& message, MessageData& data);
    bool WillHandleMessage(const MessageDescriptor& message);
    void UpdateSupportedMessages();
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }

    // Marks the GameObject as being destroyed (never cleared) and tells the components.
    void PrepareForDestroy();
    bool IsDestroying() const { return (m_ActivationState & kActivationStateDestroying) != 0; }
    bool IsActivating() const { return (m_ActivationState & kActivationStateMask) != 0; }
    int32_t GetActivationState() const { return m_ActivationState; }
    void SetActivationState(int32_t state) { m_ActivationState = state; }

    // Activation.
    bool IsSelfActive() const { return m_IsActive; }
    void SetSelfActiveFlag(bool active) { m_IsActive = active; }
    // The cached active-in-hierarchy state: 255 not computed, 0 inactive, 1 active.
    uint8_t GetActiveCached() const { return m_IsActiveCached; }
    bool IsActiveInHierarchy()
    {
        return m_IsActiveCached != 255 ? m_IsActiveCached == 1 : ComputeActiveInHierarchy();
    }
    bool ComputeActiveInHierarchy();
    bool IsSelfAndAncestorsActive() const;
    void Activate();
    void Deactivate(int operation);
    void SetActive(bool active);
    void SetActiveRecursively(bool active);
    void ActivateAwakeRecursively(int operation);
    void RefreshActiveAfterReparent();
    // The transform code's name for RefreshActiveAfterReparent.
    void TransformParentHasChanged() { RefreshActiveAfterReparent(); }
    void UpdateActiveListMembership();
    bool IsInActiveList() const { return m_ActiveListNode.IsLinked(); }
    void UnlinkFromActiveList() { m_ActiveListNode.Unlink(); }

    // Layer, tag and statics.
    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);
    bool IsStatic() const { return false; }
    bool IsStaticBatchable() const { return false; }
    void SetIsStatic(bool) {}
    uint64_t GetSceneCullingMask() const;
    void SetSceneCullingMask(uint64_t mask);
    uint64_t GetOwnSceneCullingMask() const { return m_CullSceneMask; }

    void CopyPropertiesForClone(GameObject& clone) const;
    // The transform step of the load repair: true when at most one transform was found.
    bool EnsureSingleTransformFirst();

    template <class Serializer>
    void Serialize(Serializer& serializer);

private:
    void AttachComponent(Component* component);
    void ActivationPass(int operation, dynamic_array<InstanceID>& queue);
    void RemoveEntryForRepair(int index, Component* component);
    void SendMessageRecursiveCullScene(uint64_t mask);
    template <class Serializer>
    void TransferComponentList(Serializer& serializer);
    void ReadFormerComponentList(ConvertingReadSerializer& serializer);

    dynamic_array<ComponentPair> m_Component;
    uint64_t m_CullSceneMask = kDefaultCullSceneMask;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;
    uint8_t m_IsActiveCached = 255;
    int32_t m_ActivationState = kActivationStateIdle;
    uint32_t m_SupportedMessages = 0;
    SharedConstString m_Name;
    GameObjectListNode m_ActiveListNode;
};

// Moves one transform's links (scene root, parent slot, children) to another; with copyLocal the kept
// transform takes the removed one's local position, rotation and scale.
void MergeTransformInto(Transform* removed, Transform* kept, bool copyLocal);

// ---------------------------------------------------------------------------------------------------------------

template <class Serializer>
void GameObject::TransferComponentList(Serializer& serializer)
{
    if constexpr (std::is_same_v<Serializer, TypeTreeBuildSerializer>)
    {
        // The array node carries the alignment, so the vector is described by hand.
        serializer.BeginField("m_Component", "vector", &m_Component, kFieldHideInEditor | kFieldFollowReference);
        serializer.BeginArray("Array", "Array", nullptr, kFieldNoMeta);
        ComponentPair element{ComponentPair::kEmptyTypeIndex, nullptr};
        serializer.Transfer(element, "data");
        serializer.EndArray();
        serializer.Align();
        serializer.EndField();
    }
    else
    {
        serializer.Transfer(m_Component, "m_Component", kFieldHideInEditor | kFieldFollowReference);
        serializer.Align();
    }
}

template <class Serializer>
void GameObject::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    serializer.DeclareVersion(kSerializeVersion);
    const bool hierarchyLinks = (serializer.GetFlags() & kSerializeIgnoreHierarchyLinks) == 0;
    if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
    {
        if (serializer.StoredVersionAtMost(4))
            ReadFormerComponentList(serializer);
        else if (hierarchyLinks)
            TransferComponentList(serializer);
    }
    else if (hierarchyLinks)
    {
        TransferComponentList(serializer);
    }

    serializer.Transfer(m_Layer, "m_Layer");
    if constexpr (Serializer::kIsReadingStatic)
    {
        CoreString name(kMemTempAlloc);
        name = GetName();
        serializer.Transfer(name, "m_Name");
        m_Name.AssignText(name.c_str(), kMemString);
    }
    else
    {
        CoreString name(kMemTempAlloc);
        name = GetName();
        serializer.Transfer(name, "m_Name");
    }
    serializer.Transfer(m_Tag, "m_Tag");
    serializer.Transfer(m_IsActive, "m_IsActive");

    if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
    {
        if (serializer.StoredVersionAtMost(3) && IsPersistent())
            m_IsActive = true;
    }
}
