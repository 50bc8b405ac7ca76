// Calls with zero or one argument and their conversions, message dispatch and the supported-message mask.
#include "Runtime/Mono/MonoBehaviourCalls.h"

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptMethodTable.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kFailedToCallFunctionFormat = "Failed to call function %s of class %s\n";
const char* const kCallWithoutParametersFormat =
    "Calling function %s with no parameters but the function requires %d.";
const char* const kCallWithOneParameterFormat = "Calling function %s with 1 parameter but the function requires %d.";
const char* const kMessageParameterMismatchFormat =
    "%s couldn't be called because the expected parameter %s doesn't match %s.";

namespace
{
void ReportParameterCountError(MonoBehaviour* behaviour, ManagedMethod* method, const char* detailFormat,
                               int32_t count)
{
    const char* name = GetManagedMethodName(method);
    CoreString message = Format(kFailedToCallFunctionFormat, name, behaviour->GetScriptClassName().c_str());
    message += Format(detailFormat, name, count);
    ReportLogMessage(message.c_str(), kLogModeError, __FILE__, __LINE__, behaviour->GetInstanceID());
}

int32_t KindOfClass(ManagedClass* klass)
{
    ManagedType* type = klass != nullptr ? GetManagedClassType(klass) : nullptr;
    return type != nullptr ? GetManagedTypeKind(type) : 0;
}

ManagedObject* Box(ManagedClass* klass, void* value)
{
    return klass != nullptr ? BoxManagedValue(klass, value) : nullptr;
}
} // namespace

ManagedObject* ConvertBoxedNumber(ManagedObject* value, int32_t targetKind)
{
    if (value == nullptr)
        return nullptr;
    const int32_t sourceKind = KindOfClass(GetManagedObjectClass(value));
    if (sourceKind == targetKind)
        return value;
    const void* data = UnboxManagedObject(value);
    const CorlibManagedClasses& corlib = GetCorlibManagedClasses();
    double number = 0.0;
    if (sourceKind == kManagedKindInt32)
        number = static_cast<double>(*static_cast<const int32_t*>(data));
    else if (sourceKind == kManagedKindSingle)
        number = static_cast<double>(*static_cast<const float*>(data));
    else if (sourceKind == kManagedKindDouble)
        number = *static_cast<const double*>(data);
    else
        return nullptr;
    switch (targetKind)
    {
        case kManagedKindInt32:
        {
            // Toward zero; a value outside int32 (or NaN) is refused rather than undefined.
            if (!(number > -2147483649.0 && number < 2147483648.0))
                return nullptr;
            int32_t converted = static_cast<int32_t>(number);
            return Box(corlib.int32, &converted);
        }
        case kManagedKindSingle:
        {
            float converted = static_cast<float>(number);
            return Box(corlib.single, &converted);
        }
        case kManagedKindDouble:
        {
            double converted = number;
            return Box(corlib.doubleClass, &converted);
        }
        default: return nullptr;
    }
}

ManagedObject* CallMethodWithArgument(MonoBehaviour* behaviour, ManagedMethod* method, ManagedObject* argument,
                                      ManagedException* exception)
{
    ManagedException local = nullptr;
    ManagedException* slot = exception != nullptr ? exception : &local;
    *slot = nullptr;
    ManagedObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr || method == nullptr)
        return nullptr;
    const int32_t count = GetManagedMethodParamCount(method);
    ManagedInvocation invocation(instance, method);
    invocation.m_LogContext = behaviour->GetInstanceID();
    invocation.m_LogExceptions = false;
    if (count == 0)
        return invocation.InvokeObject(slot);
    if (argument == nullptr)
    {
        ReportParameterCountError(behaviour, method, kCallWithoutParametersFormat, count);
        return nullptr;
    }
    if (count >= 2)
    {
        ReportParameterCountError(behaviour, method, kCallWithOneParameterFormat, count);
        return nullptr;
    }
    ManagedType* parameter = GetManagedMethodParamType(method, 0);
    const int32_t kind = parameter != nullptr ? GetManagedTypeKind(parameter) : 0;
    ManagedClass* parameterClass = parameter != nullptr ? GetManagedClassFromType(parameter) : nullptr;
    ManagedClass* argumentClass = GetManagedObjectClass(argument);
    bool added = false;
    if (kind >= kManagedKindBoolean && kind <= kManagedKindDouble)
    {
        if (ManagedObject* converted = ConvertBoxedNumber(argument, kind))
        {
            invocation.Arguments().AddPointer(UnboxManagedObject(converted));
            added = true;
        }
    }
    else if (kind == kManagedKindValueType)
    {
        if (parameterClass == argumentClass)
        {
            invocation.Arguments().AddPointer(UnboxManagedObject(argument));
            added = true;
        }
    }
    else if (kind == kManagedKindClass)
    {
        if (argumentClass != nullptr && parameterClass != nullptr && IsManagedSubclassOf(argumentClass, parameterClass))
        {
            invocation.Arguments().AddObject(argument);
            added = true;
        }
    }
    else if (kind == kManagedKindString)
    {
        if (KindOfClass(argumentClass) == kManagedKindString)
        {
            invocation.Arguments().AddObject(argument);
            added = true;
        }
    }
    else if (kind == kManagedKindObject)
    {
        invocation.Arguments().AddObject(argument);
        added = true;
    }
    if (added)
        return invocation.InvokeObject(slot);

    // The argument does not fit as it is: the managed side converts it by reflection or throws.
    ManagedInvocation member(GetEngineManagedMethod(kEngineClass_SetupCoroutine_InvokeMember));
    member.m_LogContext = behaviour->GetInstanceID();
    member.m_LogExceptions = false;
    member.Arguments().AddObject(instance);
    member.Arguments().AddCString(GetManagedMethodName(method));
    member.Arguments().AddObject(argument);
    if (member.m_Method == nullptr)
        return nullptr;
    return member.InvokeObject(slot);
}

ManagedObject* CallMethodWithoutArgument(MonoBehaviour* behaviour, ManagedMethod* method, ManagedException* exception)
{
    const int32_t count = method != nullptr ? GetManagedMethodParamCount(method) : 0;
    if (count != 0 && behaviour != nullptr && behaviour->GetInstance() != nullptr)
    {
        if (exception != nullptr)
            *exception = nullptr;
        ReportParameterCountError(behaviour, method, kCallWithoutParametersFormat, count);
        return nullptr;
    }
    return CallMethodWithArgument(behaviour, method, nullptr, exception);
}

Coroutine* StartCoroutineOnResult(MonoBehaviour* behaviour, ManagedMethod* method, ManagedObject* result,
                                  ManagedException exception)
{
    if (exception != nullptr)
    {
        LogManagedException(exception, behaviour->GetInstanceID(), nullptr);
        return nullptr;
    }
    if (result == nullptr || !ManagedMethodReturnsIEnumerator(method))
        return nullptr;
    Coroutine* coroutine = nullptr;
    StartCoroutineForEnumerator(behaviour, result, method, &coroutine);
    return coroutine;
}

Coroutine* CallMethodOrStartCoroutine(MonoBehaviour* behaviour, ManagedMethod* method, ManagedObject* argument)
{
    ManagedException exception = nullptr;
    ManagedObject* result = CallMethodWithArgument(behaviour, method, argument, &exception);
    return StartCoroutineOnResult(behaviour, method, result, exception);
}

Coroutine* CallMethodAndStartCoroutine(MonoBehaviour* behaviour, ManagedMethod* method)
{
    ManagedException exception = nullptr;
    ManagedObject* result = CallMethodWithoutArgument(behaviour, method, &exception);
    return StartCoroutineOnResult(behaviour, method, result, exception);
}

bool InvokeMethodByName(MonoBehaviour* behaviour, const char* name)
{
    ManagedObject* instance = behaviour != nullptr ? behaviour->GetManagedInstance() : nullptr;
    ManagedClass* klass = instance != nullptr ? GetManagedObjectClass(instance) : nullptr;
    ManagedMethod* method = FindManagedMethodIncludingBases(klass, name, kManagedMethodWithoutParameters);
    if (method == nullptr)
        return false;
    ManagedInvocation invocation(instance, method);
    invocation.m_LogContext = behaviour->GetInstanceID();
    invocation.InvokeVoid();
    return true;
}

ManagedMethod* FindMethodByName(MonoBehaviour* behaviour, const char* name)
{
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        return nullptr;
    return FindManagedMethodIncludingBases(behaviour->GetClass(), name, kManagedMethodInstanceOnly);
}

// ---- messages ---------------------------------------------------------------------------------------------

bool CanHandleScriptMessage(Object* object, int32_t messageID, MessageData&)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    return behaviour->GetInstance() != nullptr && behaviour->GetMethodTable()->GetMessage(messageID) != nullptr;
}

void DispatchScriptMessage(Object* object, int32_t messageID, MessageData& data)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    ManagedObject* instance = behaviour->GetInstance();
    if (instance == nullptr)
        return;
    ManagedMethod* method = behaviour->GetMethodTable()->GetMessage(messageID);
    if (method == nullptr)
        return;
    const MessageDescriptor& message = GetMessageDescriptorByID(messageID);
    if (!behaviour->GetEnabled() && (message.m_Options & kDontSendToDisabled) != 0)
        return;

    ManagedInvocation invocation(instance, method);
    invocation.m_LogContext = behaviour->GetInstanceID();
    const Type* tag = data.type;
    if (tag == nullptr)
    {
    }
    else if (tag == &g_PseudoTypeInt)
        invocation.Arguments().AddInt32(data.GetInt());
    else if (tag == &g_PseudoTypeFloat)
    {
        // The data word carries the float's four bytes.
        const uint32_t bits = static_cast<uint32_t>(data.value);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        invocation.Arguments().AddSingle(value);
    }
    else if (tag == &g_PseudoTypeBool)
        invocation.Arguments().AddBoolean(data.value != 0);
    else if (tag == &g_PseudoTypeCollision || tag == &g_PseudoTypeCollision2D)
    {
        // The collision objects are the physics modules'; without them there is nothing to pass.
        invocation.Arguments().AddObject(nullptr);
    }
    else if (tag == &g_PseudoTypeMonoObject)
    {
        ManagedObject* argument = data.GetPointer<ManagedObject>();
        if (argument != nullptr && GetManagedMethodParamCount(method) > 0)
        {
            ManagedType* parameter = GetManagedMethodParamType(method, 0);
            ManagedClass* expected = parameter != nullptr ? GetManagedClassFromType(parameter) : nullptr;
            ManagedClass* given = GetManagedObjectClass(argument);
            if (expected != nullptr && (given == nullptr || !IsManagedSubclassOf(given, expected)))
            {
                const CoreString text =
                    Format(kMessageParameterMismatchFormat, GetManagedMethodName(method), GetManagedClassName(expected),
                           given != nullptr ? GetManagedClassName(given) : "null");
                ReportLogMessage(text.c_str(), kLogModeError, __FILE__, __LINE__, behaviour->GetInstanceID());
                return;
            }
        }
        invocation.Arguments().AddObject(argument);
    }
    else
        invocation.Arguments().AddObject(GetOrCreateManagedWrapper(data.GetPointer<Object>()));
    // A method without parameter receives the message with its argument dropped.
    invocation.AdjustArgumentCount();

    ManagedException exception = nullptr;
    ManagedObject* result = invocation.InvokeObject(&exception);
    if (exception != nullptr || result == nullptr)
        return;
    if (ManagedMethodReturnsIEnumerator(method))
    {
        Coroutine* coroutine = nullptr;
        StartCoroutineForEnumerator(behaviour, result, method, &coroutine);
    }
}

uint32_t MonoBehaviour::GetSupportedMessageMask() const
{
    if (GetInstance() == nullptr)
        return 0;
    const MessageRegistry& registry = GetMessageRegistry();
    uint32_t mask = 0;
    for (uint32_t id = 0; id < registry.size(); ++id)
    {
        const int32_t options = registry[id]->m_Options;
        if ((options & kScriptMessage) != 0 && (options & kSupportedMessage) != 0 &&
            m_MethodTable->GetMessage(static_cast<int32_t>(id)) != nullptr)
            mask |= 1u << (id % 32);
    }
    return mask;
}
