// Filling a script's method table by name.
#include "Runtime/Mono/ScriptMethodTable.h"

#include <cstring>

#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kScriptMethodSlotNames[kScriptFixedSlotCount] = {
    "Update",         "LateUpdate",       "FixedUpdate",   "Awake",
    "__internalAwake", "Start",           "Main",          "OnRenderObject",
    "OnEnable",       "OnDisable",        "OnDisableINTERNAL", "Start",
    "Main",           "OnRenderImage",    "OnDrawGizmos",  "OnGUI",
    "OnValidate",     "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy",
    "OnAudioFilterRead", "OnDidApplyAnimationProperties", nullptr, nullptr,
    nullptr,          nullptr,            nullptr,         nullptr,
    nullptr};

const char* const kScriptMissingFormat = "The referenced script (%s) on this Behaviour is missing!";
const char* const kScriptGenericFormat = "The class named '%s' is generic. Generic MonoBehaviours are not supported!";
const char* const kScriptAbstractFormat = "The class named '%s' is abstract. The script class can't be abstract!";
const char* const kScriptNotDerivedFormat =
    "The class named '%s' is not derived from MonoBehaviour or ScriptableObject!";

int32_t DecideScriptKind(ManagedClass* klass)
{
    if (klass == nullptr)
        return kScriptKindMissing;
    if (IsManagedClassAbstract(klass))
        return kScriptKindAbstract;
    if (IsManagedClassGeneric(klass) || IsManagedClassInflated(klass))
        return kScriptKindGeneric;
    const EngineManagedClasses* engine = GetEngineManagedClasses();
    ManagedClass* behaviour = engine->GetClass(kEngineClass_MonoBehaviour);
    ManagedClass* scriptable = engine->GetClass(kEngineClass_ScriptableObject);
    if (behaviour != nullptr && IsManagedSubclassOf(klass, behaviour))
        return kScriptKindBehaviour;
    if (scriptable != nullptr && IsManagedSubclassOf(klass, scriptable))
        return kScriptKindScriptableObject;
    return kScriptKindNotDerived;
}

bool ManagedMethodReturnsIEnumerator(ManagedMethod* method)
{
    if (method == nullptr)
        return false;
    ManagedType* returnType = GetManagedMethodReturnType(method);
    ManagedClass* returned = returnType != nullptr ? GetManagedClassFromType(returnType) : nullptr;
    return returned != nullptr && returned == GetCorlibManagedClasses().iEnumerator;
}

namespace
{
ManagedMethod* FindInstanceMethod(ManagedClass* klass, const char* name)
{
    return FindManagedMethodWithSignature(klass, name, -1, kManagedMethodInstanceOnly, nullptr);
}
} // namespace

void FillScriptMethodTable(ScriptMethodTable& table, ManagedClass* klass, int32_t executionOrder)
{
    table.kind = DecideScriptKind(klass);
    table.executionOrder = executionOrder;
    table.methods.clear();
    if (!table.IsUsable())
        return;

    const MessageRegistry& registry = GetMessageRegistry();
    table.methods.resize_initialized(kScriptFixedSlotCount + registry.size(), true);
    for (int32_t slot = 0; slot < kScriptFixedSlotCount; ++slot)
    {
        const char* name = kScriptMethodSlotNames[slot];
        if (name == nullptr)
            continue;
        ManagedMethod* method = FindInstanceMethod(klass, name);
        // "Start" and "Main" have a plain slot (not a coroutine) and a slot that also takes coroutines.
        if ((slot == kScriptPlainStart || slot == kScriptPlainMain) && ManagedMethodReturnsIEnumerator(method))
            method = nullptr;
        table.methods[static_cast<uint32_t>(slot)] = method;
    }
    for (uint32_t id = 0; id < registry.size(); ++id)
    {
        const MessageDescriptor* message = registry[id];
        if (message != nullptr && (message->m_Options & kScriptMessage) != 0)
            table.methods[kScriptFixedSlotCount + id] = FindInstanceMethod(klass, message->m_Name);
    }
    if (table.executionOrder == 0)
        table.executionOrder = GetEngineManagedClasses()->Invoke_AttributeHelperEngine_GetDefaultExecutionOrderFor(
            MonoGetSystemTypeObject(klass));
}

CoreString FormatScriptLoadError(int32_t kind, const char* className)
{
    const char* name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    switch (kind)
    {
        case kScriptKindMissing: return Format(kScriptMissingFormat, name);
        case kScriptKindGeneric: return Format(kScriptGenericFormat, name);
        case kScriptKindAbstract: return Format(kScriptAbstractFormat, name);
        case kScriptKindNotDerived: return Format(kScriptNotDerivedFormat, name);
        default: return CoreString();
    }
}
