// `MonoBehaviour` (class id 114): the component that carries a game script, and the native side of a
// scriptable-object asset. It binds its script's class (through the class's shared MonoScriptCache and its
// method table), owns the managed instance, sends the script its messages in the engine's order (Awake,
// OnEnable, Start, the updates, OnDisable, OnDestroy), runs its coroutines and takes part in the image-effect,
// OnRenderObject and animation hooks. After every call into the script it checks that the instance is still
// attached: a script may destroy its own object in any message.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/ScriptingManagedInstance.h"
#include "Runtime/Strings/CoreString.h"

class BinaryReadSerializer;
class MonoScript;
class RenderTexture;
struct ManagedObject;
struct MonoScriptCache;
struct ScriptMethodTable;
struct Coroutine;

// Texts the behaviour reports.
extern const char* const kScriptCouldNotBeInstantiatedFormat; // "The script behaviour '%s' could not be instantiated!"
extern const char* const kReferencedScriptMissingFormat; // "The referenced script on this Behaviour (Game Object '%s') is missing!"
extern const char* const kDestroyImmediateWhileDestroyingMessage;
extern const char* const kOnGUIWithoutIMGUIMessage; // "OnGUI function detected on MonoBehaviour, but not ..."

// The circular list of a behaviour's coroutines; an empty head points to itself, a record out of any list
// has null links.
struct CoroutineListNode
{
    CoroutineListNode* prev = nullptr;
    CoroutineListNode* next = nullptr;
};

// The GUI layout record the immediate-mode GUI module keeps per behaviour; its content beyond these creation
// values belongs to the module.
struct MonoBehaviourGUIState
{
    int32_t first = -1;
    int32_t second = -1;
    dynamic_array<void*> layout{kMemDynamicArray};
};

class MonoBehaviour : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour)

    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~MonoBehaviour() override;
    static void RegisterClass(const char* module);
    static void InitializeClass();
    static void CleanupClass();

    // ---- Object, Component and Behaviour operations ----
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(int mode) override;
    bool HasScriptInstance() const override { return true; }
    bool IsScriptComponent() const override { return true; }
    // Releasing the wrapper also cuts the instance's pointer back to this object.
    void SetManagedWrapper(ManagedObject* wrapper) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    uint32_t GetSupportedMessageMask() const override;
    void PrepareForDestroy() override;
    void Deactivate(int operation) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // One GUI pass of the immediate-mode GUI module; the arguments are the module's and handed through.
    virtual int32_t RunOnGUI(int32_t a, int32_t b, int32_t c);

    template <class Serializer>
    void Serialize(Serializer& serializer);

    // ---- binding ----
    void AssignScript(InstanceID script, ManagedObject* instance = nullptr);
    void AssignScriptByClass(ManagedClass* klass, ManagedObject* instance = nullptr);
    void CopyScriptFrom(MonoBehaviour* source);
    void RebindForClass(ManagedClass* klass, ManagedObject* instance);
    // Before a script reload: the instance goes, the cache reference is dropped.
    void ReleaseScriptInstance();
    void ResetAndAwake(bool awake);
    // Sets up a freshly produced behaviour (the loader's produce step): its script id and class, and the
    // instance given. Without a class an instance given is kept only as the object's wrapper.
    static void AttachScriptOnLoad(MonoBehaviour* behaviour, ManagedClass* klass, ManagedObject* instance,
                                   MonoScript* script);

    // ---- queries ----
    InstanceID GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    void SetScriptInstanceID(InstanceID id) { m_Script.SetInstanceID(id); }
    // The script object when it is loaded or can be loaded.
    MonoScript* GetScript() const;
    ManagedClass* GetClass() const;
    ManagedClass* GetScriptClass() const { return GetClass(); }
    CoreString GetScriptClassName() const;
    CoreString GetScriptFullClassName() const;
    static bool IsObjectMonoBehaviour(Object* object);
    bool IsScriptableObjectKind() const;
    int32_t GetScriptKind() const;
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    ManagedArray GetRequiredComponentTypes() const;
    static ManagedArray GetRequiredComponentTypesForClass(ManagedClass* klass);
    MonoBehaviourGUIState* GetGUIStateRecord();
    int32_t GetGUITargetMask() const { return m_GUITargetMask; }
    // The object's managed wrapper (bound by a loader or by binding the script); null when it has none.
    ManagedObject* GetManagedInstance() const { return GetManagedWrapperHandle().GetTarget(); }
    // The script instance: the wrapper while a usable script is bound, else null.
    ManagedObject* GetInstance() const { return m_MethodTable != nullptr ? GetManagedInstance() : nullptr; }
    // Whether instance still refers to this object (a script destroyed it otherwise).
    bool IsAttached(ManagedObject* instance) const;
    const ScriptMethodTable* GetMethodTable() const { return m_MethodTable; }
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    ManagedMethod* GetMethod(int32_t slot) const;
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }
    bool IsDestroying() const { return m_IsDestroying; }

    // ---- calls ----
    void CallAwake();
    void CallStartOnce();
    void CallOnRenderObject();
    bool CallDisableForScriptableKind();
    void RegisterImageEffect();
    static void RenderImageCallback(MonoBehaviour* behaviour, RenderTexture* source, RenderTexture* destination);
    // The delayed start call (start-up, fixed-step and per-frame passes).
    static int DelayedStartCallback(Object* object, void* userData);
    // Audio filter hooks: nothing while the audio module is absent.
    void* GetAudioFilterDSP();
    void* GetExistingAudioFilterDSP();

    // The behaviour's coroutine list head.
    CoroutineListNode& GetCoroutineList() { return m_Coroutines; }
    // Before an assembly reload: the managed instance and its class belong to the images being dropped.
    void ReleaseManagedInstanceForReload() { ReleaseScriptInstance(); }

private:
    void DetachInstance();
    bool IsScriptAcceptable(InstanceID id);
    void BindScriptInstance(ManagedClass* klass, ManagedObject* instance, MonoScript* script);
    void ReportMissingScript();
    void RegisterForUpdates();
    void UnlinkAllNodes();
    void SetAudioFilterBypass(bool bypass);
    // Calls a parameterless method on the instance; false when it threw (reported with this as context).
    bool CallMethod(ManagedObject* instance, ManagedMethod* method);
    // The slot's method when there is one (threw: whether it raised); false when the instance is no longer
    // attached afterwards.
    bool CallSlot(ManagedObject* instance, int32_t slot, bool* threw = nullptr);
    // Update, FixedUpdate, LateUpdate and OnRenderObject.
    void CallUpdateMethod(int32_t slot);
    template <class Serializer>
    void TransferOwnFields(Serializer& serializer, InstanceID& script);
    // The script instance's own serializable fields through managed-field serialization (binary read; the
    // other back ends join with their issue).
    void TransferScriptFields(BinaryReadSerializer& serializer);
    template <class Serializer>
    void TransferScriptFields(Serializer&)
    {
    }

    PPtr<MonoScript> m_Script;
    CoreString m_Name;
    MonoScriptCache* m_ScriptCache = nullptr;
    const ScriptMethodTable* m_MethodTable = nullptr;
    CoroutineListNode m_Coroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    MonoBehaviourGUIState* m_GUIState = nullptr;
    int32_t m_GUITargetMask = 1;
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_IsDestroying = false;
    void* m_AudioFilter = nullptr;
};

template <class Serializer>
void MonoBehaviour::TransferOwnFields(Serializer& serializer, InstanceID& script)
{
    PPtr<MonoScript> stored(script);
    serializer.Transfer(stored, "m_Script");
    script = stored.GetInstanceID();
    serializer.Transfer(m_Name, "m_Name");
    serializer.Align();
}

// The own fields (the Behaviour part, m_Script, m_Name); a reader then binds the script it read, keeping the
// instance when the script did not change, and a reference remap that changes the script binds the new one.
// The script instance's fields follow.
template <class Serializer>
void MonoBehaviour::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    InstanceID script = m_Script.GetInstanceID();
    if constexpr (std::is_same_v<Serializer, PPtrRemapSerializer>)
    {
        PPtr<MonoScript> stored(script);
        serializer.Transfer(stored, "m_Script");
        if (stored.GetInstanceID() != script)
            AssignScript(stored.GetInstanceID());
    }
    else
    {
        TransferOwnFields(serializer, script);
        if (serializer.IsReading())
            AssignScript(script);
        if (GetInstance() != nullptr)
            TransferScriptFields(serializer);
    }
}

// The kind of the attribute MonoBehaviour's class record carries (a marker; nothing in the core reads it).
const Type* GetMonoBehaviourAttributeType();
