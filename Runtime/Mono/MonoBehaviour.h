// `MonoBehaviour` (class id 114): the component that runs a script. Only what loading needs exists so far:
// the script reference, the script's managed class and instance, and attaching them when the behaviour is
// produced from a file.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Mono/ScriptingManagedInstance.h"
#include "Runtime/Strings/CoreString.h"

class MonoScript;
struct ManagedObject;

class MonoBehaviour : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour)

    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass(const char* module);

    bool IsScriptComponent() const override { return true; }
    bool HasScriptInstance() const override { return m_ManagedInstance != nullptr; }
    // Script updates arrive with the scripting runtime.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_Script, "m_Script");
        serializer.Transfer(m_ScriptName, "m_Name");
    }

    InstanceID GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    void SetScriptInstanceID(InstanceID id) { m_Script.SetInstanceID(id); }
    // The script object when it is loaded or can be loaded.
    MonoScript* GetScript() const;
    ManagedClass* GetScriptClass() const { return m_ScriptClass; }
    ManagedObject* GetManagedInstance() const { return m_ManagedInstance; }

    // Sets up a freshly produced behaviour: its script, the script's class and the managed instance (bound as
    // the behaviour's wrapper).
    static void AttachScriptOnLoad(MonoBehaviour* behaviour, ManagedClass* klass, ManagedObject* instance,
                                   MonoScript* script);
    // Before an assembly reload: the managed instance and its class belong to the images being dropped.
    void ReleaseManagedInstanceForReload();

private:
    PPtr<MonoScript> m_Script;
    CoreString m_ScriptName;
    ManagedClass* m_ScriptClass = nullptr;
    ManagedObject* m_ManagedInstance = nullptr;
};

// The kind of the attribute MonoBehaviour's class record carries (a marker; nothing in the core reads it).
const Type* GetMonoBehaviourAttributeType();
