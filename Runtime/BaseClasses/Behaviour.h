// `Behaviour`: the abstract component that can be switched on and off and takes part in the per-frame update
// phases. An enabled behaviour of a GameObject that is active in the hierarchy is registered with the managers
// its class chooses (AddToManager / RemoveFromManager); the added flag tracks that registration.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The meta flag that marks "m_Enabled" as the one-byte enabled switch.
constexpr uint32_t kFieldEnabledByte = 0x100;

class Behaviour : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(Behaviour, Component)

    // The execution order of the engine's own behaviour classes.
    static constexpr int32_t kEngineExecutionOrder = -1;

    Behaviour(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ~Behaviour() override {}

    static void RegisterClass(const char* module);
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(int mode) override;
    void Deactivate(int operation) override;
    bool HasEnabledState() const override { return true; }
    bool GetEnabled() const override { return m_Enabled; }
    void SetEnabled(bool enabled) override;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    bool IsAddedToManager() const { return m_IsAdded; }
    // Whether the behaviour should be registered now: attached, active in hierarchy and enabled.
    bool ShouldBeRegistered() const;

    template <class Serializer>
    void Serialize(Serializer& serializer);

protected:
    // Brings the registration in step with ShouldBeRegistered (the flag changes before the virtual call).
    void UpdateEnabledState();

    bool m_Enabled = true;
    bool m_IsAdded = false;
};

template <class Serializer>
void Behaviour::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    if constexpr (std::is_same_v<Serializer, PPtrRemapSerializer>)
        return;
    else
    {
        uint8_t enabled = m_Enabled ? 1 : 0;
        serializer.Transfer(enabled, "m_Enabled", kFieldHideInEditor | kFieldEnabledByte);
        m_Enabled = enabled != 0;
        serializer.Align();
    }
}
