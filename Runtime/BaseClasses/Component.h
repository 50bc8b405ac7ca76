// `Component`: the base of everything that lives on a `GameObject` (transforms, behaviours, renderers...). It adds
// the link to the owning GameObject and the operations through which the GameObject drives its components.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"

class GameObject;

// Reported by the default SetEnabled, with the component's class name.
extern const char* const kComponentSetEnabledUnsupportedFormat;
// Reported by the consistency check when the owner does not list the component (its class name).
extern const char* const kComponentNotReferencedFormat;

// The "m_GameObject" field of every component (left out when hierarchy links are ignored); instantiated for
// each back end in Component.cpp.
template <class Serializer>
void TransferComponentGameObject(Serializer& serializer, GameObject*& gameObject);

class Component : public EditorExtension
{
    TOLVO_DECLARE_OBJECT_CLASS(Component, EditorExtension)

    Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    ~Component() override {}

    static void RegisterClass(const char* module);

    // The owner; null while detached.
    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // Only the GameObject's component-list operations set the back link.
    void SetGameObjectInternal(GameObject* owner) { m_GameObject = owner; }

    void CheckConsistency() override;

    // The owner's name, or the class name while detached.
    const char* GetName() const override;
    void SetName(const char* name) override;

    // Forwards to the owner; nothing while detached.
    void SendMessage(const MessageDescriptor& message, MessageData& data);

    virtual uint32_t GetSupportedMessageMask() const { return 0; }
    virtual void OnSupportedMessagesChanged(uint32_t mask) { (void)mask; }
    virtual void PrepareForDestroy() {}
    // 0 ordinary deactivation, 1 the component is destroyed, 2 its GameObject is destroyed.
    virtual void Deactivate(int operation) { (void)operation; }
    virtual bool HasEnabledState() const { return false; }
    virtual bool GetEnabled() const { return true; }
    virtual void SetEnabled(bool enabled);

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        TransferComponentGameObject(serializer, m_GameObject);
    }

protected:
    GameObject* m_GameObject = nullptr;
};
