// Argument lists and invocations: every native call of a managed method.
#include "Runtime/Mono/ManagedInvocation.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kInvokeNullFunctionMessage = "Failed to call function because it was null";
const char* const kInvokeInstanceWithoutObjectFormat =
    "Failed to call instance function %s because the no object was provided";
const char* const kInvokeStaticWithObjectFormat = "Failed to call static function %s because an object was provided";
const char* const kInvokeTooManyArgumentsFormat =
    "Failed to call function %s because more than 12 arguments were given";

namespace
{
bool IsStoredKind(int32_t kind)
{
    switch (kind)
    {
        case kManagedArgumentString:
        case kManagedArgumentObject:
        case kManagedArgumentStruct:
        case kManagedArgumentArray:
        case kManagedArgumentByReference:
            return false;
        default: // 0, 1, 2, 3, 8, 9, 10, 11, and any value outside 0..12 is copied like a stored kind
            return true;
    }
}

uint64_t TwoWords(uint32_t low, uint32_t high)
{
    return static_cast<uint64_t>(low) | (static_cast<uint64_t>(high) << 32);
}
} // namespace

ManagedArgumentList::ManagedArgumentList() : m_Count(0), m_Overflowed(false)
{
    for (void*& pointer : m_Pointers)
        pointer = nullptr;
}

bool ManagedArgumentList::Reserve()
{
    if (m_Count < kMaxArguments)
        return true;
    // A thirteenth argument has no slot: the list is marked and never invoked.
    m_Overflowed = true;
    return false;
}

void ManagedArgumentList::AppendStored(ManagedArgumentKind kind, const void* value, uint32_t size)
{
    if (!Reserve())
        return;
    m_Slots[m_Count] = 0;
    std::memcpy(&m_Slots[m_Count], value, size);
    m_Pointers[m_Count] = &m_Slots[m_Count];
    m_Kinds[m_Count] = kind;
    ++m_Count;
}

void ManagedArgumentList::AppendDirect(ManagedArgumentKind kind, void* pointer)
{
    if (!Reserve())
        return;
    m_Pointers[m_Count] = pointer;
    m_Kinds[m_Count] = kind;
    ++m_Count;
}

void ManagedArgumentList::AddBoolean(bool value)
{
    const uint8_t byte = value ? 1 : 0;
    AppendStored(kManagedArgumentBoolean, &byte, 1);
}
void ManagedArgumentList::AddInt32(int32_t value) { AppendStored(kManagedArgumentInt32, &value, sizeof(value)); }
void ManagedArgumentList::AddSingle(float value) { AppendStored(kManagedArgumentSingle, &value, sizeof(value)); }
void ManagedArgumentList::AddDouble(double value) { AppendStored(kManagedArgumentDouble, &value, sizeof(value)); }
void ManagedArgumentList::AddCString(const char* utf8)
{
    if (!Reserve())
        return;
    AppendDirect(kManagedArgumentString, AsManagedObject(MonoCreateString(utf8)));
}
void ManagedArgumentList::AddObject(ManagedObject* object) { AppendDirect(kManagedArgumentObject, object); }
void ManagedArgumentList::AddPointer(void* structAddress) { AppendDirect(kManagedArgumentStruct, structAddress); }
void ManagedArgumentList::AddArray(ManagedArray array) { AppendDirect(kManagedArgumentArray, AsManagedObject(array)); }
void ManagedArgumentList::AddFourByteValue(int32_t enumValue)
{
    AppendStored(kManagedArgumentEnum, &enumValue, sizeof(enumValue));
}
void ManagedArgumentList::AddTwoWords(uint32_t low, uint32_t high)
{
    const uint64_t value = TwoWords(low, high);
    AppendStored(kManagedArgumentInt64, &value, sizeof(value));
}
void ManagedArgumentList::AddRawPointerValue(intptr_t value)
{
    AppendStored(kManagedArgumentIntPtr, &value, sizeof(value));
}
void ManagedArgumentList::AddTwoWordsKind11(uint32_t low, uint32_t high)
{
    const uint64_t value = TwoWords(low, high);
    AppendStored(kManagedArgumentUInt64, &value, sizeof(value));
}
void ManagedArgumentList::AddByReference(void* address) { AppendDirect(kManagedArgumentByReference, address); }

void ManagedArgumentList::TrimToParameterCount(ManagedMethod* method)
{
    if (method == nullptr)
        return;
    const int32_t parameters = GetManagedMethodParamCount(method);
    if (parameters < m_Count)
        m_Count = parameters;
}

bool ManagedArgumentList::MatchesMethod(ManagedMethod* method) const
{
    if (GetManagedMethodParamCount(method) != m_Count)
        return false;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        ManagedType* parameterType = GetManagedMethodParamType(method, i);
        if (parameterType == nullptr)
            return true;
        if (m_Kinds[i] != kManagedArgumentObject)
            continue;
        ManagedClass* parameterClass = GetManagedClassFromType(parameterType);
        ManagedObject* argument = static_cast<ManagedObject*>(m_Pointers[i]);
        if (argument == nullptr)
        {
            // Null is only a value of reference types.
            if (parameterClass == nullptr || IsManagedClassValueType(parameterClass))
                return false;
            continue;
        }
        ManagedClass* argumentClass = GetManagedObjectClass(argument);
        if (argumentClass != parameterClass && !IsManagedSubclassOfClass(argumentClass, parameterClass))
            return false;
    }
    return true;
}

void ManagedArgumentList::CopyFrom(const ManagedArgumentList& other)
{
    if (&other == this)
        return;
    m_Count = 0;
    m_Overflowed = other.m_Overflowed;
    for (int32_t i = 0; i < other.m_Count; ++i)
    {
        const int32_t kind = other.m_Kinds[i];
        if (IsStoredKind(kind))
        {
            m_Slots[i] = other.m_Slots[i];
            if (kind == kManagedArgumentBoolean)
                m_Slots[i] = (other.m_Slots[i] & 0xFF) == 1 ? 1 : 0;
            m_Pointers[i] = &m_Slots[i];
        }
        else
        {
            m_Pointers[i] = other.m_Pointers[i];
        }
        m_Kinds[i] = kind;
        ++m_Count;
    }
}

ManagedInvocation ManagedInvocation::ManagedInvocationByName(ManagedObject* object, const char* methodName)
{
    ManagedMethod* method = object != nullptr ? FindManagedMethod(GetManagedObjectClass(object), methodName, -1) : nullptr;
    return ManagedInvocation(object, method);
}

ManagedInvocation ManagedInvocation::ManagedInvocationInAssembly(const char* assemblyName, const char* nameSpace,
                                                                 const char* className, const char* methodName)
{
    return ManagedInvocation(FindManagedMethodInAssembly(assemblyName, nameSpace, className, methodName));
}

ManagedObject* ManagedInvocation::Invoke(ManagedException* exception, bool* threw)
{
    ManagedException local = nullptr;
    ManagedException* slot = exception != nullptr ? exception : &local;
    *slot = nullptr;
    *threw = false;
    if (m_Method == nullptr)
    {
        // The runtime reads the method before anything else: a failed lookup must not reach it.
        ErrorString(kInvokeNullFunctionMessage);
        *threw = true;
        return nullptr;
    }
    if (m_Arguments.HasOverflowed())
    {
        // The arguments cannot all be passed: the method is not called.
        ReportLogMessage(Format(kInvokeTooManyArgumentsFormat,
                                m_Method != nullptr ? GetManagedMethodName(m_Method) : "(null)")
                             .c_str(),
                         kLogModeError, __FILE__, __LINE__, m_LogContext);
        *threw = true;
        return nullptr;
    }
    ManagedObject* result = InvokeManagedMethodRaw(m_Method, m_Target, &m_Arguments, slot);
    if (*slot != nullptr)
    {
        if (m_LogExceptions)
            LogManagedException(*slot, m_LogContext, nullptr);
        *threw = true;
        return nullptr;
    }
    return result;
}

template <class T>
T ManagedInvocation::UnboxedResult(ManagedException* exception)
{
    bool threw;
    ManagedObject* result = Invoke(exception, &threw);
    T value{};
    if (result != nullptr)
        std::memcpy(&value, UnboxManagedObject(result), sizeof(value));
    return value;
}

void ManagedInvocation::InvokeVoid(ManagedException* exception)
{
    bool threw;
    Invoke(exception, &threw);
}

bool ManagedInvocation::InvokeBoolean(ManagedException* exception)
{
    bool threw;
    ManagedObject* result = Invoke(exception, &threw);
    return result != nullptr && *static_cast<const uint8_t*>(UnboxManagedObject(result)) != 0;
}

int32_t ManagedInvocation::InvokeInt32(ManagedException* exception)
{
    return UnboxedResult<int32_t>(exception);
}

float ManagedInvocation::InvokeFloat(ManagedException* exception)
{
    return UnboxedResult<float>(exception);
}

CoreString ManagedInvocation::InvokeString(ManagedException* exception)
{
    bool threw;
    return ManagedStringToUtf8(ManagedHandleCast<ManagedString>(Invoke(exception, &threw)));
}

ManagedObject* ManagedInvocation::InvokeObject(ManagedException* exception)
{
    bool threw;
    return Invoke(exception, &threw);
}

ManagedArray ManagedInvocation::InvokeArray(ManagedException* exception)
{
    return ManagedHandleCast<ManagedArray>(InvokeObject(exception));
}

ManagedString ManagedInvocation::InvokeManagedString(ManagedException* exception)
{
    return ManagedHandleCast<ManagedString>(InvokeObject(exception));
}

ManagedObject* ManagedInvocation::InvokeChecked(ManagedException* exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    if (m_Method == nullptr)
    {
        ErrorString(kInvokeNullFunctionMessage);
        return nullptr;
    }
    if (!m_Arguments.MatchesMethod(m_Method))
        return nullptr;
    const bool instance = IsManagedMethodInstance(m_Method);
    if (instance && m_Target == nullptr)
    {
        ReportLogMessage(Format(kInvokeInstanceWithoutObjectFormat, GetManagedMethodName(m_Method)).c_str(),
                         kLogModeError, __FILE__, __LINE__, m_LogContext);
        return nullptr;
    }
    if (!instance && m_Target != nullptr)
    {
        ReportLogMessage(Format(kInvokeStaticWithObjectFormat, GetManagedMethodName(m_Method)).c_str(), kLogModeError,
                         __FILE__, __LINE__, m_LogContext);
        return nullptr;
    }
    return InvokeObject(exception);
}
