// `GameObject`: the unit of the scene graph, a named object with an ordered list of components (the first is
// its `Transform`). This holds the component list, name, message delivery and the activation-state queries
// other code relies on; activation itself and the serialized layout arrive with their own work.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Strings/SharedConstString.h"
#include "Runtime/Utilities/dynamic_array.h"

// Reported (script warning) when a message is sent while sending is restricted; delivery goes on.
extern const char* const kSendMessageRestrictedMessage;

// One entry of the component list: the runtime type index of the component's class, cached when the entry is
// made (every class query and dispatch uses it), and the component.
struct ComponentPair
{
    static constexpr uint32_t kEmptyTypeIndex = 0x80000000u;

    uint32_t typeIndex;
    Component* component;

    static ComponentPair FromComponent(Component* component);
};

// `m_ActivationState` values.
enum ActivationState : int32_t
{
    kActivationStateIdle = 0,
    kActivationStateMask = 1 | 2 | 4 | 8, // an activation or deactivation pass is running
    kActivationStateDestroying = 16
};

class GameObject : public EditorExtension
{
    TOLVO_DECLARE_OBJECT_CLASS(GameObject, EditorExtension)

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    static void RegisterClass(const char* module);

    void Reset() override;
    const char* GetName() const override { return m_Name.c_str() != nullptr ? m_Name.c_str() : ""; }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;

    // Component list.
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[static_cast<size_t>(index)].component; }
    const ComponentPair& GetComponentPairAtIndex(int index) const { return m_Component[static_cast<size_t>(index)]; }
    int GetComponentIndex(const Component* component) const;
    // The first component of the class or a class derived from it; null when none.
    Component* QueryComponentByType(const Type* type) const;
    Component* QueryComponentByExactType(const Type* type) const;
    template <class T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponentByType(T::GetClassType()));
    }
    void AppendComponent(Component* component);
    void InsertComponentFirst(Component* component);
    void AppendComponentWithoutAwake(Component* component);
    // Removes the entry, detaches the component, sends "OnDidRemoveComponent" and updates the message mask.
    void RemoveComponentAtIndex(int index);

    // Calls the handler of every component whose class handles the message, in list order.
    void SendMessage(const MessageDescriptor& message, MessageData& data);
    void UpdateSupportedMessages();
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }

    // Marks the GameObject as being destroyed (never cleared) and tells the components.
    void PrepareForDestroy();
    bool IsDestroying() const { return (m_ActivationState & kActivationStateDestroying) != 0; }
    bool IsActivating() const { return (m_ActivationState & kActivationStateMask) != 0; }
    int32_t GetActivationState() const { return m_ActivationState; }
    void SetActivationState(int32_t state) { m_ActivationState = state; }

    bool IsSelfActive() const { return m_IsActive; }
    void SetSelfActiveFlag(bool active) { m_IsActive = active; }
    // The cached active-in-hierarchy state: 255 not computed, 0 inactive, 1 active.
    uint8_t GetActiveCached() const { return m_IsActiveCached; }
    bool IsActiveInHierarchy() const { return m_IsActiveCached == 1; }
    // Called after the transform got a new parent: the activation update re-runs when the cached state was
    // computed. The activation pass is not built yet, so the cache is only invalidated.
    void TransformParentHasChanged();

    uint32_t GetLayer() const { return m_Layer; }
    uint16_t GetTag() const { return m_Tag; }

private:
    void AttachComponent(Component* component);

    dynamic_array<ComponentPair> m_Component;
    uint64_t m_CullSceneMask = 0x8000000000000000ull;
    uint32_t m_Layer = 0;
    uint16_t m_Tag = 0;
    bool m_IsActive = false;
    uint8_t m_IsActiveCached = 255;
    int32_t m_ActivationState = kActivationStateIdle;
    uint32_t m_SupportedMessages = 0;
    SharedConstString m_Name;
};
