// `MonoScript` (class id 115): the asset that names a script class (class name, namespace, assembly) and its
// execution order. Until the scripting runtime exists no managed class is ever resolved.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Mono/ScriptingManagedInstance.h"
#include "Runtime/Strings/CoreString.h"

struct MonoScriptCache;

class MonoScript : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(MonoScript, NamedObject)

    MonoScript(MemoryLabel label, ObjectCreationMode mode);
    ~MonoScript() override;
    static void RegisterClass(const char* module);

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
        serializer.Transfer(m_ClassName, "m_ClassName");
        serializer.Transfer(m_Namespace, "m_Namespace");
        serializer.Transfer(m_AssemblyName, "m_AssemblyName");
    }

    // The script's managed class: the one set, else the class its assembly, namespace and name resolve to
    // through the MonoManager; null while none resolves.
    ManagedClass* GetClass() const;
    void SetClass(ManagedClass* klass);
    // The script's own cache (made on first request for its class and order); its kind, -1 without a class
    // cache; and its release (a behaviour that refuses the script drops it).
    MonoScriptCache* GetScriptCache();
    int32_t GetScriptKind();
    void ReleaseScriptCache();
    // Namespace + "." + class name, or the class name alone with an empty namespace.
    CoreString GetFullClassName() const;
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    void SetClassName(const char* name) { m_ClassName = name; }
    void SetNamespace(const char* name) { m_Namespace = name; }
    void SetAssemblyName(const char* name) { m_AssemblyName = name; }
    const CoreString& GetScriptClassName() const { return m_ClassName; }
    const CoreString& GetNamespace() const { return m_Namespace; }

    static ManagedClass* GetClass(MonoScript* script) { return script != nullptr ? script->GetClass() : nullptr; }
    static CoreString GetFullClassName(MonoScript* script) { return script->GetFullClassName(); }

private:
    int32_t m_ExecutionOrder = 0;
    CoreString m_ClassName;
    CoreString m_Namespace;
    CoreString m_AssemblyName;
    mutable ManagedClass* m_Class = nullptr;
    MonoScriptCache* m_ScriptCache = nullptr;
};
