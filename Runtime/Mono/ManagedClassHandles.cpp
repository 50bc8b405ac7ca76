// The generated handles: per handle a record, a registration function (order 0) that enters it into the
// class cache registry, and load and clear functions; the TolvoEngine.Object handle also binds its field.
#include "Runtime/Mono/ManagedClassHandles.h"

#include <array>
#include <utility>

#include "Runtime/Mono/ManagedClassCacheRegistry.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/StartupOrder.h"

namespace
{
#define TOLVO_MANAGED_CLASS_UNIT_ASSEMBLY(unit, assembly) constexpr const char* kAssembly_##unit = assembly;
TOLVO_MANAGED_CLASS_HANDLE_UNITS(TOLVO_MANAGED_CLASS_UNIT_ASSEMBLY)
#undef TOLVO_MANAGED_CLASS_UNIT_ASSEMBLY

constexpr const char* kCachedPtrFieldName = "m_CachedPtr";

char s_RegistrationNames[kManagedClassHandleCount][kManagedClassRegistrationNameCapacity];
uint64_t s_RegistrationHandles[kManagedClassHandleCount];
} // namespace

const ManagedClassHandleDeclaration kManagedClassHandleDeclarations[kManagedClassHandleCount] = {
#define TOLVO_MANAGED_CLASS_DECLARATION(unit, identifier, nameSpace, className) \
    {kManagedClassUnit_##unit, kAssembly_##unit, nameSpace, className},
    TOLVO_MANAGED_CLASS_HANDLES(TOLVO_MANAGED_CLASS_DECLARATION)
#undef TOLVO_MANAGED_CLASS_DECLARATION
};

ManagedClassHandle g_ManagedClassHandles[kManagedClassHandleCount];
ManagedFieldHandle g_ManagedObjectCachedPtrField;

namespace
{
template <int32_t I>
void LoadHandle()
{
    const ManagedClassHandleDeclaration& declaration = kManagedClassHandleDeclarations[I];
    LoadManagedClassHandle(g_ManagedClassHandles[I], declaration.assemblyName, declaration.nameSpace,
                           declaration.className);
    if constexpr (I == kManagedClass_Core_Object)
        LoadManagedFieldHandle(g_ManagedObjectCachedPtrField, g_ManagedClassHandles[I], declaration.assemblyName,
                               declaration.nameSpace, declaration.className, kCachedPtrFieldName);
}

template <int32_t I>
void ClearHandle()
{
    ClearManagedClassHandle(g_ManagedClassHandles[I]);
    if constexpr (I == kManagedClass_Core_Object)
        ClearManagedFieldHandle(g_ManagedObjectCachedPtrField);
}

struct HandleFunctions
{
    ManagedClassCacheFunction load;
    ManagedClassCacheFunction clear;
};

template <int32_t... I>
constexpr auto MakeHandleFunctions(std::integer_sequence<int32_t, I...>)
{
    return std::array<HandleFunctions, sizeof...(I)>{HandleFunctions{&LoadHandle<I>, &ClearHandle<I>}...};
}
constexpr auto kHandleFunctions = MakeHandleFunctions(std::make_integer_sequence<int32_t, kManagedClassHandleCount>());

// The registry exists by now: it is created at order -1.
void RegisterHandle(void* userData)
{
    const int32_t index = static_cast<int32_t>(reinterpret_cast<intptr_t>(userData));
    GetManagedClassCacheRegistry()->Add(s_RegistrationNames[index], kHandleFunctions[index].load,
                                        kHandleFunctions[index].clear);
}

// The start-up part of every handle, in declaration order, and the withdrawal of their records at exit.
struct DeclareManagedClassHandles
{
    DeclareManagedClassHandles()
    {
        for (int32_t i = 0; i < kManagedClassHandleCount; ++i)
        {
            const ManagedClassHandleDeclaration& declaration = kManagedClassHandleDeclarations[i];
            ClearManagedClassHandle(g_ManagedClassHandles[i]);
            if (i == kManagedClass_Core_Object)
                ClearManagedFieldHandle(g_ManagedObjectCachedPtrField);
            FormatManagedClassRegistrationName(s_RegistrationNames[i], kManagedClassRegistrationNameCapacity,
                                               declaration.nameSpace, declaration.className);
            RegisterRuntimeInitializeAndCleanup::Register(&s_RegistrationHandles[i], &RegisterHandle, nullptr,
                                                          kRuntimeOrderDefault,
                                                          reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
    }
    ~DeclareManagedClassHandles()
    {
        for (int32_t i = kManagedClassHandleCount - 1; i >= 0; --i)
            RegisterRuntimeInitializeAndCleanup::Unregister(s_RegistrationHandles[i]);
    }
};
DeclareManagedClassHandles s_DeclareManagedClassHandles;
} // namespace

const char* GetManagedClassHandleRegistrationName(ManagedClassHandleIndex index)
{
    return s_RegistrationNames[index];
}

ManagedObject* CreateEngineObjectInstance()
{
    ManagedClass* klass = GetManagedClassHandle(kManagedClass_Core_Object).m_Class;
    return klass != nullptr ? CreateManagedObject(klass) : nullptr;
}
