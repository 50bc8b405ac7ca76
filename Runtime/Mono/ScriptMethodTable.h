// The per-class table of a script's message methods that a MonoScriptCache holds: 29 fixed slots, one per
// engine message after them (slot 29 + message id), the script kind and the script's execution order. Slots
// are filled by name; a behaviour calls a message through its slot without looking anything up.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Strings/CoreString.h"

class Object;
class MessageDescriptor;

enum ScriptMethodSlot : int32_t
{
    kScriptUpdate = 0,
    kScriptLateUpdate = 1,
    kScriptFixedUpdate = 2,
    kScriptAwake = 3,
    kScriptInternalAwake = 4,
    kScriptPlainStart = 5,
    kScriptPlainMain = 6,
    kScriptOnRenderObject = 7,
    kScriptOnEnable = 8,
    kScriptOnDisable = 9,
    kScriptOnDisableInternal = 10,
    kScriptStart = 11,
    kScriptMain = 12,
    kScriptOnRenderImage = 13,
    kScriptOnDrawGizmos = 14,
    kScriptOnGUI = 15,
    kScriptOnValidate = 16,
    kScriptOnSerializeNetworkView = 17,
    kScriptOnNetworkInstantiate = 18,
    kScriptOnDestroy = 19,
    kScriptOnAudioFilterRead = 20,
    kScriptOnDidApplyAnimationProperties = 21,
    kScriptFixedSlotCount = 29
};

// Script kinds: usable kinds are not negative.
enum ScriptKind : int32_t
{
    kScriptKindBehaviour = 0,
    kScriptKindScriptableObject = 1,
    kScriptKindUndecided = -1,
    kScriptKindNotDerived = -2,
    kScriptKindNoSuchClass = -3,
    kScriptKindAbstract = -4,
    kScriptKindInterface = -5,
    kScriptKindGeneric = -6,
    kScriptKindMissing = -7
};

// A slot's signature check: the method when accepted, else null (the refusal already reported).
typedef ManagedMethod* (*ScriptCacheMessageChecker)(ManagedMethod* method, ManagedClass* klass, Object* context);

// Fixed slot names and checkers; null for the slots modules register later (22 to 28). Written only by
// RegisterScriptCacheMessage at start-up, before any cache is built.
extern const char* kScriptMethodSlotNames[kScriptFixedSlotCount];
extern ScriptCacheMessageChecker kScriptMethodSlotCheckers[kScriptFixedSlotCount];
void RegisterScriptCacheMessage(int32_t slot, ScriptCacheMessageChecker checker, const char* name);
// Receives the name of every RPC-attributed instance method of each script class whose table is filled
// (installed once by the legacy networking module; null removes it).
typedef void (*ScriptRPCNameCallback)(const char* methodName);
void SetRPCNameCallback(ScriptRPCNameCallback callback);

// The warnings a behaviour reports for an unusable kind ("%s" is the class name, "Unknown" when empty).
extern const char* const kScriptMissingFormat;     // "The referenced script (%s) on this Behaviour is missing!"
extern const char* const kScriptGenericFormat;     // "The class named '%s' is generic. Generic ..."
extern const char* const kScriptAbstractFormat;    // "The class named '%s' is abstract. ..."
extern const char* const kScriptNotDerivedFormat;  // "The class named '%s' is not derived from ..."

// The kinds a behaviour can run: MonoBehaviour, ScriptableObject, and 2, which nothing makes yet.
inline bool IsUsableScriptType(int32_t kind)
{
    return kind >= 0 && kind <= 2;
}

struct ScriptMethodTable
{
    ScriptMethodTable() : methods(kMemDynamicArray) {}

    int32_t kind = kScriptKindUndecided;
    int32_t executionOrder = 0;
    dynamic_array<ManagedMethod*> methods;

    bool IsUsable() const { return IsUsableScriptType(kind); }
    // Null for a slot the table does not have.
    ManagedMethod* Get(int32_t slot) const
    {
        return static_cast<uint32_t>(slot) < methods.size() ? methods[static_cast<uint32_t>(slot)] : nullptr;
    }
    ManagedMethod* GetMessage(int32_t messageID) const { return Get(kScriptFixedSlotCount + messageID); }
};

// The kind of a class: missing, abstract, generic, derived from MonoBehaviour or ScriptableObject, or neither.
int32_t DecideScriptKind(ManagedClass* klass);
// Decides the kind and, for a usable one, fills every slot by name (the most derived instance method wins;
// declaration errors are reported with context as the context object), hands the class's RPC method names to
// the installed callback and takes the default execution order from the class's attribute when order is 0.
void FillScriptMethodTable(ScriptMethodTable& table, ManagedClass* klass, int32_t executionOrder,
                           Object* context = nullptr);
// Reports a script declaration error (mode 0x804, the context object, the MonoManager's id passed through).
void ReportScriptCacheError(const CoreString& message, Object* context);
// The method takes exactly count parameters, each of a class that expected[i] is or derives from (the core
// library's object accepts anything); otherwise the refusal is reported.
bool CheckMethodParameterClasses(ManagedMethod* method, ManagedClass* klass, ManagedClass* const* expected,
                                 int32_t count, Object* context);
// The same with the one to four expected classes given directly (modules' checkers).
template <class... More>
bool CheckMethodParameterClasses(ManagedMethod* method, ManagedClass* klass, Object* context, ManagedClass* first,
                                 More*... more)
{
    static_assert(sizeof...(More) <= 3, "one to four parameter classes");
    ManagedClass* const expected[] = {first, more...};
    return CheckMethodParameterClasses(method, klass, expected, static_cast<int32_t>(1 + sizeof...(More)), context);
}
// A registered engine message's method: none or one parameter of the message's type.
bool CheckMessageMethodSignature(ManagedMethod* method, const MessageDescriptor& message, Object* context);
// The warning text of an unusable kind for the class name; empty for usable kinds.
CoreString FormatScriptLoadError(int32_t kind, const char* className);
// True when the method's return type is the core library's IEnumerator.
bool ManagedMethodReturnsIEnumerator(ManagedMethod* method);
