// `MonoScript` (class id 115): the asset that names a script class (class name, namespace, assembly) and its
// execution order.
#pragma once

#include <type_traits>

#include "Runtime/Mono/ScriptingManagedInstance.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ConvertingReadSerializer.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/Hash128.h"

struct MonoScriptCache;

class MonoScript : public TextAsset
{
    TOLVO_DECLARE_OBJECT_CLASS(MonoScript, TextAsset)

    MonoScript(MemoryLabel label, ObjectCreationMode mode);
    ~MonoScript() override;
    static void RegisterClass(const char* module);

    static constexpr int kSerializeVersion = 4;

    // The script text of the TextAsset part is not stored for a script: only the name precedes the fields.
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        NamedObject::Serialize(serializer);
        serializer.DeclareVersion(kSerializeVersion);
        serializer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kNotEditable);
        serializer.Transfer(m_PropertiesHash, "m_PropertiesHash", kNotEditable);
        serializer.Transfer(m_ClassName, "m_ClassName", kNotEditable);
        serializer.Transfer(m_Namespace, "m_Namespace", kNotEditable);
        serializer.Transfer(m_AssemblyName, "m_AssemblyName", kNotEditable);
        serializer.Transfer(m_IsEditorScript, "m_IsEditorScript", kFieldHideInEditor);
        if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
        {
            if (serializer.StoredVersionAtMost(1))
            {
                CoreString identifier(kMemString);
                serializer.Transfer(identifier, "m_AssemblyIdentifier");
                ConvertFormerAssemblyIdentifier(serializer.DidReadLastField() ? identifier : m_AssemblyName);
            }
        }
    }

    // Data of version 1 named the assembly by an identifier: the two special ones name an engine assembly and
    // its namespace, any other X names "Assembly - X.dll". The result is only ever a lookup key.
    void ConvertFormerAssemblyIdentifier(const CoreString& identifier);

    // m_ClassName; a nested class carries its enclosing classes joined by "/".
    virtual const CoreString& GetScriptClassName() const { return m_ClassName; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    void SetPropertiesHash(const Hash128& hash) { m_PropertiesHash = hash; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    void SetEditorScript(bool editor) { m_IsEditorScript = editor; }
    const CoreString& GetAssemblyName() const { return m_AssemblyName; }
    // Takes its names from a class of the loaded assemblies (the script text cleared, the hash zeroed) and
    // enters the script in the manager's script list.
    void InitFromClass(ManagedClass* klass);

    // The script's managed class: the one set, else the class its assembly, namespace and name resolve to
    // through the MonoManager; null while none resolves.
    ManagedClass* GetClass() const;
    void SetClass(ManagedClass* klass);
    // The script's own cache (made on first request for its class and order); its kind, -1 without a class
    // cache; and its release (a behaviour that refuses the script drops it).
    MonoScriptCache* GetScriptCache();
    int32_t GetScriptKind();
    void ReleaseScriptCache();
    // Resolves the class again and takes its cache in place of the current one; a class that does not resolve
    // gets the shared cache of the missing class (kind -7).
    void RebuildScriptCache();
    // Loads with mode 2 leave the cache as it is.
    void AwakeFromLoad(int mode) override;
    void PrepareResourceData() override;
    void CleanupBeforeDestroy() override;
    // A script names a class; it references no other object.
    bool SkipsReferenceScan() const override { return true; }
    // Namespace + "." + class name, or the class name alone with an empty namespace.
    CoreString GetFullClassName() const;
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    void SetClassName(const char* name) { m_ClassName = name; }
    void SetNamespace(const char* name) { m_Namespace = name; }
    void SetAssemblyName(const char* name) { m_AssemblyName = name; }
    const CoreString& GetNamespace() const { return m_Namespace; }

    static ManagedClass* GetClass(MonoScript* script) { return script != nullptr ? script->GetClass() : nullptr; }
    static CoreString GetFullClassName(MonoScript* script) { return script->GetFullClassName(); }

private:
    static constexpr uint32_t kNotEditable = 0x10;

    int32_t m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash;
    CoreString m_ClassName;
    CoreString m_Namespace;
    CoreString m_AssemblyName;
    bool m_IsEditorScript = false;
    mutable ManagedClass* m_Class = nullptr;
    MonoScriptCache* m_ScriptCache = nullptr;
};

// Refusals of script-object creation ("%s" the class name).
extern const char* const kScriptNotScriptableObjectFormat; // "Instance of %s couldn't be created. The the script ..."
extern const char* const kScriptNotCompiledFormat;         // "Instance of %s couldn't be created. All script ..."
// A run-time script for a class that has none yet (a script component added from script for that class).
MonoScript* CreateMonoScriptForClass(ManagedClass* klass);
// The listed script of a class that scripts may instantiate as a ScriptableObject; null (the reason logged as
// an error) for a null, unusable or uncompiled class, and null without a message for a class no script lists.
MonoScript* FindScriptableObjectScriptForClass(ManagedClass* klass);
// The class's name with its enclosing classes, outermost first, joined by "/", appended to out.
void GetManagedClassNestedName(ManagedClass* klass, CoreString& out);
