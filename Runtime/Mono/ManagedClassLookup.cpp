// Class and method lookup by name, the corlib table and the class-cache passes.
#include "Runtime/Mono/ManagedClassLookup.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Startup/FixedCallbackArray.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kUnableToFindTypeFormat = "Unable to find type [%s]%s.%s";
const char* const kUnableToFindMethodFormat = "Unable to find method %s in [%s]%s.%s";
const char* const kUnableToFindCorlibTypeFormat = "Unable to find corlib type %s.%s";
const char* const kUnableToFindCorlibMethodFormat = "Unable to find method %s in corlib %s.%s";

namespace
{
FixedCallbackArray<>& LoadCallbacks()
{
    static FixedCallbackArray<> callbacks;
    return callbacks;
}
FixedCallbackArray<>& ClearCallbacks()
{
    static FixedCallbackArray<> callbacks;
    return callbacks;
}

void ReportError(const CoreString& message)
{
    ReportLogMessage(message.c_str(), kLogModeError, __FILE__, __LINE__);
}
} // namespace

ManagedClass* FindManagedClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    if (className == nullptr)
        return nullptr;
    const char* slash = std::strchr(className, '/');
    if (slash == nullptr)
        return FindTopLevelManagedClass(assemblyName, nameSpace, className);

    const CoreString outer(className, static_cast<size_t>(slash - className), kMemTempAlloc);
    ManagedClass* current = FindTopLevelManagedClass(assemblyName, nameSpace, outer.c_str());
    dynamic_array<ManagedClass*> nested(kMemTempAlloc);
    const char* piece = slash + 1;
    while (current != nullptr && *piece != '\0')
    {
        const char* end = std::strchr(piece, '/');
        const size_t length = end != nullptr ? static_cast<size_t>(end - piece) : std::strlen(piece);
        nested.clear();
        GetManagedClassNestedTypes(current, nested);
        ManagedClass* match = nullptr;
        for (ManagedClass* candidate : nested)
        {
            const char* name = GetManagedClassName(candidate);
            if (std::strlen(name) == length && std::memcmp(name, piece, length) == 0)
            {
                match = candidate;
                break;
            }
        }
        current = match;
        if (end == nullptr)
            break;
        piece = end + 1; // a name ending in '/' ends the walk with the class in hand
    }
    return current;
}

ManagedClass* FindManagedClassOrLog(const char* assemblyName, const char* nameSpace, const char* className)
{
    ManagedClass* klass = FindManagedClass(assemblyName, nameSpace, className);
    if (klass == nullptr)
        ReportError(Format(kUnableToFindTypeFormat, assemblyName, nameSpace, className));
    return klass;
}

ManagedMethod* FindManagedMethodInClass(ManagedClass* klass, const char* methodName)
{
    return klass != nullptr ? FindManagedMethod(klass, methodName, -1) : nullptr;
}

ManagedMethod* FindManagedMethodInAssembly(const char* assemblyName, const char* nameSpace, const char* className,
                                           const char* methodName)
{
    return FindManagedMethodInClass(FindManagedClass(assemblyName, nameSpace, className), methodName);
}

ManagedMethod* FindManagedMethodInAssemblyOrLog(const char* assemblyName, const char* nameSpace, const char* className,
                                                const char* methodName)
{
    ManagedMethod* method = FindManagedMethodInAssembly(assemblyName, nameSpace, className, methodName);
    if (method == nullptr)
        ReportError(Format(kUnableToFindMethodFormat, methodName, assemblyName, nameSpace, className));
    return method;
}

void ReportMissingCorlibClass(const char* className, const char* nameSpace)
{
    ReportError(Format(kUnableToFindCorlibTypeFormat, nameSpace, className));
}

ManagedMethod* FindCorlibMethod(const char* nameSpace, const char* className, const char* methodName)
{
    ManagedClass* klass = FindManagedClassInImage(GetCorlibImage(), nameSpace, className);
    ManagedMethod* method = FindManagedMethodInClass(klass, methodName);
    if (method == nullptr)
        ReportError(Format(kUnableToFindCorlibMethodFormat, methodName, nameSpace, className));
    return method;
}

namespace
{
ManagedClass* CorlibClass(const char* nameSpace, const char* name)
{
    ManagedClass* klass = FindManagedClassInImage(GetCorlibImage(), nameSpace, name);
    if (klass == nullptr)
        ReportMissingCorlibClass(name, nameSpace);
    return klass;
}
} // namespace

void CorlibManagedClasses::Fill()
{
    iEnumerator = CorlibClass("System.Collections", "IEnumerator");
    object = CorlibClass("System", "Object");
    type = CorlibClass("System", "Type");
    valueType = CorlibClass("System", "ValueType");
    attribute = CorlibClass("System", "Attribute");
    string = CorlibClass("System", "String");
    int32 = CorlibClass("System", "Int32");
    single = CorlibClass("System", "Single");
    doubleClass = CorlibClass("System", "Double");
    sByte = CorlibClass("System", "SByte");
    byte = CorlibClass("System", "Byte");
    charClass = CorlibClass("System", "Char");
    intPtr = CorlibClass("System", "IntPtr");
    uInt16 = CorlibClass("System", "UInt16");
    uInt32 = CorlibClass("System", "UInt32");
    uInt64 = CorlibClass("System", "UInt64");
    int16 = CorlibClass("System", "Int16");
    int64 = CorlibClass("System", "Int64");
    boolean = CorlibClass("System", "Boolean");
    multicastDelegate = CorlibClass("System", "MulticastDelegate");
    attributeUsageAttribute = CorlibClass("System", "AttributeUsageAttribute");
    hashtable = CorlibClass("System.Collections", "Hashtable");
    arrayList = CorlibClass("System.Collections", "ArrayList");
    iList = CorlibClass("System.Collections", "IList");
    iDictionary = CorlibClass("System.Collections", "IDictionary");
    dateTime = CorlibClass("System", "DateTime");
    fixedBufferAttribute = CorlibClass("System.Runtime.CompilerServices", "FixedBufferAttribute");
    iEnumeratorMoveNext = FindCorlibMethod("System.Collections", "IEnumerator", "MoveNext");
    iEnumeratorGetCurrent = FindCorlibMethod("System.Collections", "IEnumerator", "get_Current");
    iDisposableDispose = FindCorlibMethod("System", "IDisposable", "Dispose");
    enumClass = FromMono(gMono.mono_get_enum_class());
    singleArray = single != nullptr ? GetManagedArrayClass(single, 1) : nullptr;
}

CorlibManagedClasses& GetCorlibManagedClasses()
{
    return GetMonoManager().GetCorlibManagedClasses();
}

void RegisterManagedClassCacheCallbacks(ManagedClassCacheCallback load, ManagedClassCacheCallback clear)
{
    if (load != nullptr && !LoadCallbacks().IsRegistered(load))
        LoadCallbacks().Register(load);
    if (clear != nullptr && !ClearCallbacks().IsRegistered(clear))
        ClearCallbacks().Register(clear);
}

ManagedClassCacheHooks& GetManagedClassCacheHooks()
{
    static ManagedClassCacheHooks hooks;
    return hooks;
}

void LoadManagedClassCaches(CorlibManagedClasses& corlib)
{
    LoadCallbacks().Invoke();
    const ManagedClassCacheHooks& hooks = GetManagedClassCacheHooks();
    ManagedClass* engineObject = hooks.engineObjectClass != nullptr ? hooks.engineObjectClass() : nullptr;
    corlib.engineImage = engineObject != nullptr ? GetManagedClassImage(engineObject) : nullptr;
    corlib.Fill();
    if (hooks.loadAllSlots != nullptr)
        hooks.loadAllSlots();
}

void ClearManagedClassCaches(CorlibManagedClasses& corlib)
{
    const ManagedClassCacheHooks& hooks = GetManagedClassCacheHooks();
    if (hooks.clearAllSlots != nullptr)
        hooks.clearAllSlots();
    ClearCallbacks().Invoke();
    corlib.Clear();
}

bool IsGenericDictionaryClass(ManagedClass* klass)
{
    return klass != nullptr && GetManagedClassImage(klass) == GetCorlibImage() &&
           std::strcmp(GetManagedClassName(klass), "Dictionary`2") == 0;
}
