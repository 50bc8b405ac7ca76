// Filling a script's method table by name.
#include "Runtime/Mono/ScriptMethodTable.h"

#include <cstring>
#include <map>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/StringFormat.h"

const char* kScriptMethodSlotNames[kScriptFixedSlotCount] = {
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

void ReportScriptCacheError(const CoreString& message, Object* context)
{
    LogEntry entry;
    entry.message = message.c_str();
    entry.handlerStackTrace = "";
    entry.consoleStackTrace = "";
    entry.mode = 0x804; // error group, no stack trace of its own
    entry.instanceID = context != nullptr ? context->GetInstanceID() : 0;
    MonoManager* manager = GetMonoManagerOrNull();
    entry.identifier = manager != nullptr ? manager->GetInstanceID() : 0;
    ReportLogEntry(entry);
}

namespace
{
const char* ClassNameOf(ManagedClass* klass)
{
    const char* name = klass != nullptr ? GetManagedClassName(klass) : nullptr;
    return name != nullptr ? name : "";
}

ManagedClass* ParamClass(ManagedMethod* method, int32_t index)
{
    ManagedType* type = GetManagedMethodParamType(method, index);
    return type != nullptr ? GetManagedClassFromType(type) : nullptr;
}

ManagedClass* EngineClass(EngineManagedClassIndex identifier)
{
    return GetEngineManagedClasses()->GetClass(identifier);
}

ManagedMethod* CheckOnRenderImageSignature(ManagedMethod* method, ManagedClass* klass, Object* context)
{
    ManagedClass* const expected[] = {EngineClass(kEngineClass_RenderTexture), EngineClass(kEngineClass_RenderTexture)};
    return CheckMethodParameterClasses(method, klass, expected, 2, context) ? method : nullptr;
}

ManagedMethod* CheckOnSerializeNetworkViewSignature(ManagedMethod* method, ManagedClass* klass, Object* context)
{
    ManagedClass* const expected[] = {EngineClass(kEngineClass_BitStream), EngineClass(kEngineClass_NetworkMessageInfo)};
    const int32_t count = GetManagedMethodParamCount(method) == 1 ? 1 : 2;
    return CheckMethodParameterClasses(method, klass, expected, count, context) ? method : nullptr;
}

ManagedMethod* CheckOnNetworkInstantiateSignature(ManagedMethod* method, ManagedClass* klass, Object* context)
{
    ManagedClass* const expected[] = {EngineClass(kEngineClass_NetworkMessageInfo)};
    return CheckMethodParameterClasses(method, klass, expected, 1, context) ? method : nullptr;
}

ManagedMethod* CheckOnAudioFilterReadSignature(ManagedMethod* method, ManagedClass* klass, Object* context)
{
    const CorlibManagedClasses& corlib = GetCorlibManagedClasses();
    ManagedClass* const expected[] = {corlib.single != nullptr ? GetManagedArrayClass(corlib.single, 1) : nullptr,
                                      corlib.int32};
    return CheckMethodParameterClasses(method, klass, expected, 2, context) ? method : nullptr;
}

constexpr const char* kOnLevelWasLoadedDeprecation =
    "This message has been deprecated and will be removed in a later version of Tolvo.\n"
    "Add a delegate to SceneManager.sceneLoaded instead to get notifications after scene loading has completed";

struct ByteWiseLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
typedef std::map<const char*, ManagedMethod*, ByteWiseLess> MethodsByName;

// The instance methods of the class and its bases up to the engine's Object: the most derived class's method
// wins, and within one class the first of a name.
void CollectInstanceMethods(ManagedClass* klass, MethodsByName& out)
{
    dynamic_array<ManagedMethod*> methods(kMemTempAlloc);
    ManagedClass* stop = EngineClass(kEngineClass_Object);
    for (ManagedClass* current = klass; current != nullptr; current = GetManagedClassParent(current))
    {
        GetManagedClassMethods(current, methods);
        if (current == stop)
            break;
    }
    for (size_t i = methods.size(); i-- > 0;)
    {
        ManagedMethod* method = methods[i];
        if (method == nullptr || !IsManagedMethodInstance(method))
            continue;
        const char* name = GetManagedMethodName(method);
        if (name != nullptr)
            out[name] = method;
    }
}

ScriptRPCNameCallback s_RPCNameCallback = nullptr;

// Every instance method carrying the engine's RPC attribute, in the class and its bases up to the engine's
// Object, goes to the networking module's callback.
void ReportRPCNames(ManagedClass* klass)
{
    ManagedClass* rpc = EngineClass(kEngineClass_RPC);
    if (s_RPCNameCallback == nullptr || rpc == nullptr)
        return;
    ManagedClass* stop = EngineClass(kEngineClass_Object);
    dynamic_array<ManagedMethod*> methods(kMemTempAlloc);
    for (ManagedClass* current = klass; current != nullptr; current = GetManagedClassParent(current))
    {
        methods.clear();
        GetManagedClassMethods(current, methods);
        for (ManagedMethod* method : methods)
        {
            if (method != nullptr && IsManagedMethodInstance(method) && ManagedMethodHasAttribute(method, rpc))
                s_RPCNameCallback(GetManagedMethodName(method));
        }
        if (current == stop)
            break;
    }
}

ManagedMethod* Lookup(const MethodsByName& methods, const char* name)
{
    auto it = methods.find(name);
    return it != methods.end() ? it->second : nullptr;
}
} // namespace

ScriptCacheMessageChecker kScriptMethodSlotCheckers[kScriptFixedSlotCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, &CheckOnRenderImageSignature, nullptr, nullptr, nullptr, &CheckOnSerializeNetworkViewSignature,
    &CheckOnNetworkInstantiateSignature, nullptr, &CheckOnAudioFilterReadSignature, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr};

void SetRPCNameCallback(ScriptRPCNameCallback callback)
{
    s_RPCNameCallback = callback;
}

void RegisterScriptCacheMessage(int32_t slot, ScriptCacheMessageChecker checker, const char* name)
{
    if (slot < 0 || slot >= kScriptFixedSlotCount)
        return;
    kScriptMethodSlotNames[slot] = name;
    kScriptMethodSlotCheckers[slot] = checker;
}

bool CheckMethodParameterClasses(ManagedMethod* method, ManagedClass* klass, ManagedClass* const* expected,
                                 int32_t count, Object* context)
{
    const char* className = ClassNameOf(klass);
    const char* methodName = GetManagedMethodName(method);
    if (GetManagedMethodParamCount(method) != count)
    {
        const CoreString prefix = Format("Script error (%s): %s.\n", className, methodName);
        ReportScriptCacheError(Format("%sThe function must have exactly %i parameters.\n%s", prefix.c_str(), count,
                                      "The function will be ignored."),
                               context);
        return false;
    }
    ManagedClass* object = GetCorlibManagedClasses().object;
    for (int32_t i = 0; i < count; ++i)
    {
        ManagedClass* parameter = ParamClass(method, i);
        if (parameter != nullptr && parameter == object)
            continue;
        if (parameter != nullptr && expected[i] != nullptr &&
            (expected[i] == parameter || IsManagedSubclassOf(expected[i], parameter)))
            continue;
        CoreString message = Format("Script error(%s): %s.\n", className, methodName);
        message += "The function parameters have to be of type: ";
        for (int32_t k = 0; k < count; ++k)
        {
            if (k != 0)
                message += " and ";
            message += ClassNameOf(expected[k]);
        }
        message += ".\nThe function will be ignored.";
        ReportScriptCacheError(message, context);
        return false;
    }
    return true;
}

bool CheckMessageMethodSignature(ManagedMethod* method, const MessageDescriptor& message, Object* context)
{
    const int32_t count = GetManagedMethodParamCount(method);
    auto refuse = [&](const CoreString& middle) {
        CoreString text("Script error: ");
        text += message.m_Name;
        text += "\n";
        text += middle;
        text += "The message will be ignored.";
        ReportScriptCacheError(text, context);
        return false;
    };
    if (count >= 2)
        return refuse(CoreString("The message must have 0 or 1 parameters.\n"));
    if (count == 0)
        return true;
    const Type* expected = message.m_ParameterType;
    if (expected == nullptr)
        return refuse(CoreString("The message may not have any parameters.\n"));
    ManagedClass* parameter = ParamClass(method, 0);
    if (message.m_ScriptParameterClassName != nullptr && parameter != nullptr &&
        FindTopLevelManagedClass("TolvoEngine.dll", "TolvoEngine", message.m_ScriptParameterClassName) == parameter)
        return true;
    if (parameter != nullptr && parameter == GetCorlibManagedClasses().object)
        return true;
    if (parameter != nullptr)
    {
        if (expected->GetSize() != 0)
        {
            const Type* native = GetNativeTypeForManagedClass(parameter);
            if (native != nullptr && expected->IsDerivedFrom(native))
                return true;
        }
        else if (MonoManager* manager = GetMonoManagerOrNull())
        {
            if (manager->FindNativeTypeForManagedClass(parameter) == expected)
                return true;
        }
    }
    if (expected == kOnControllerColliderHit.m_ParameterType)
        return true;
    return refuse(Format("This message parameter has to be of type: %s\n", expected->GetName()));
}

void FillScriptMethodTable(ScriptMethodTable& table, ManagedClass* klass, int32_t executionOrder, Object* context)
{
    table.kind = DecideScriptKind(klass);
    table.executionOrder = executionOrder;
    table.methods.clear();
    if (!table.IsUsable())
        return;

    const MessageRegistry& registry = GetMessageRegistry();
    table.methods.resize_initialized(kScriptFixedSlotCount + registry.size(), true);
    MethodsByName methods;
    CollectInstanceMethods(klass, methods);
    const char* className = ClassNameOf(klass);
    for (int32_t slot = 0; slot < kScriptFixedSlotCount; ++slot)
    {
        const char* name = kScriptMethodSlotNames[slot];
        ManagedMethod* method = name != nullptr ? Lookup(methods, name) : nullptr;
        if (method == nullptr)
            continue;
        if (ScriptCacheMessageChecker checker = kScriptMethodSlotCheckers[slot])
        {
            table.methods[static_cast<uint32_t>(slot)] = checker(method, klass, context);
            continue;
        }
        if (GetManagedMethodParamCount(method) != 0)
        {
            ReportScriptCacheError(Format("Script error (%s): %s() can not take parameters.", className, name), context);
            continue;
        }
        if (ManagedMethodReturnsIEnumerator(method))
        {
            // "Start" and "Main" have a plain slot and a slot that also takes coroutines.
            if (slot == kScriptPlainStart || slot == kScriptPlainMain)
                continue;
            if (slot != kScriptStart && slot != kScriptMain)
            {
                ReportScriptCacheError(Format("Script error (%s): %s() can not be a coroutine.", className, name),
                                       context);
                continue;
            }
        }
        table.methods[static_cast<uint32_t>(slot)] = method;
    }
    for (uint32_t id = 0; id < registry.size(); ++id)
    {
        const MessageDescriptor* message = registry[id];
        if (message == nullptr || (message->m_Options & kScriptMessage) == 0)
            continue;
        ManagedMethod* method = Lookup(methods, message->m_Name);
        if (method != nullptr && std::strcmp(message->m_Name, "OnLevelWasLoaded") == 0)
        {
            const CoreString text = Format("%s was found on %s\n%s", message->m_Name, className,
                                           kOnLevelWasLoadedDeprecation);
            LogEntry entry;
            entry.message = text.c_str();
            entry.handlerStackTrace = "";
            entry.consoleStackTrace = "";
            entry.mode = kLogModeWarning;
            entry.instanceID = context != nullptr ? context->GetInstanceID() : 0;
            ReportLogEntry(entry);
        }
        table.methods[kScriptFixedSlotCount + id] =
            method != nullptr && CheckMessageMethodSignature(method, *message, context) ? method : nullptr;
    }
    ReportRPCNames(klass);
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
        case kScriptKindUndecided: return Format("The class named '%s' is not yet initialized!", name);
        case kScriptKindNoSuchClass: return Format("The class named '%s' does not exist!", name);
        case kScriptKindInterface:
            return Format("The class named '%s' is an interface. The script can't be an interface!", name);
        default: return CoreString();
    }
}
