// The engine managed classes table: its declarations from the data list, the build and free passes and the
// process-wide pointer.
#include "Runtime/Mono/EngineManagedClasses.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedClassLookup.h"

const char* const kEngineManagedClassesAssembly = "TolvoEngine.CoreModule.dll";

#define TOLVO_ENGINE_CLASS_DECLARATION(identifier, lookup, nameSpace, className, methodName) \
    {kEngineLookup##lookup, nameSpace, className, methodName},
const EngineManagedClassDeclaration kEngineManagedClassDeclarations[kEngineManagedClassCount] = {
    TOLVO_ENGINE_MANAGED_CLASSES(TOLVO_ENGINE_CLASS_DECLARATION)};
#undef TOLVO_ENGINE_CLASS_DECLARATION

#define TOLVO_ENGINE_INVOKER_POSITION(identifier, target, result, args) kEngineClass_##identifier,
const EngineManagedClassIndex kEngineManagedInvokerPositions[] = {
    TOLVO_ENGINE_MANAGED_INVOKERS(TOLVO_ENGINE_INVOKER_POSITION)};
#undef TOLVO_ENGINE_INVOKER_POSITION
const int32_t kEngineManagedInvokerCount =
    static_cast<int32_t>(sizeof(kEngineManagedInvokerPositions) / sizeof(kEngineManagedInvokerPositions[0]));

namespace
{
EngineManagedClasses* s_Table = nullptr;
const char* s_Assembly = kEngineManagedClassesAssembly;

void* LookUp(const EngineManagedClassDeclaration& d)
{
    const char* assembly = s_Assembly;
    switch (d.lookup)
    {
    case kEngineLookupRequiredClass:
        return FindManagedClassOrLog(assembly, d.nameSpace, d.className);
    case kEngineLookupOptionalClass:
        return FindManagedClass(assembly, d.nameSpace, d.className);
    case kEngineLookupRequiredMethod:
        return FindManagedMethodInAssemblyOrLog(assembly, d.nameSpace, d.className, d.methodName);
    case kEngineLookupOptionalMethod:
        return FindManagedMethodInAssembly(assembly, d.nameSpace, d.className, d.methodName);
    }
    return nullptr;
}
} // namespace

void BuildEngineManagedClasses()
{
    // A previous table (a load pass without a clear pass between) is replaced, not leaked.
    FreeEngineManagedClasses();
    EngineManagedClasses* table = static_cast<EngineManagedClasses*>(
        NewWithLabel(sizeof(EngineManagedClasses), kMemScriptManager, 16, __FILE__, __LINE__));
    for (void*& entry : table->m_Entries)
        entry = nullptr;
    // Published before the first lookup: a request made while the build runs gets the partial table.
    s_Table = table;
    for (int32_t i = 0; i < kEngineManagedClassCount; ++i)
        table->m_Entries[i] = LookUp(kEngineManagedClassDeclarations[i]);
}

void FreeEngineManagedClasses()
{
    if (s_Table == nullptr)
        return;
    FreeWithLabel(s_Table, kMemScriptManager);
    s_Table = nullptr;
}

EngineManagedClasses* GetEngineManagedClasses()
{
    if (s_Table == nullptr)
    {
        BuildEngineManagedClasses();
        RegisterManagedClassCacheCallbacks(&BuildEngineManagedClasses, &FreeEngineManagedClasses);
    }
    return s_Table;
}

EngineManagedClasses* GetEngineManagedClassesOrNull()
{
    return s_Table;
}

ManagedClass* GetEngineManagedObjectClass()
{
    return s_Table != nullptr ? s_Table->GetClass(kEngineClass_Object) : nullptr;
}

ManagedMethod* GetEngineManagedMethod(EngineManagedClassIndex index)
{
    return GetEngineManagedClasses()->GetMethod(index);
}

void InstallEngineManagedClasses()
{
    RegisterManagedClassCacheCallbacks(&BuildEngineManagedClasses, &FreeEngineManagedClasses);
    GetManagedClassCacheHooks().engineObjectClass = &GetEngineManagedObjectClass;
}

void SetEngineManagedClassesAssembly(const char* assemblyName)
{
    s_Assembly = assemblyName != nullptr ? assemblyName : kEngineManagedClassesAssembly;
}
