// The class cache registry and its start-up registration.
#include "Runtime/Mono/ManagedClassCacheRegistry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/StartupOrder.h"

namespace
{
ManagedClassCacheRegistry* s_Registry = nullptr;

// The runtime's load and clear passes reach every entry through these.
void LoadAllEntries()
{
    if (s_Registry != nullptr)
        s_Registry->LoadAll();
}
void ClearAllEntries()
{
    if (s_Registry != nullptr)
        s_Registry->ClearAll();
}

RegisterRuntimeInitializeAndCleanup s_RegistryRegistration(&CreateManagedClassCacheRegistry,
                                                           &DestroyManagedClassCacheRegistry,
                                                           kRuntimeOrderRegistry);
} // namespace

ManagedClassCacheRegistry::ManagedClassCacheRegistry() : m_Entries(kMemDynamicArray)
{
    m_Entries.reserve(kManagedClassCacheInitialCapacity);
}

ManagedClassCacheEntry* ManagedClassCacheRegistry::Add(const char* registrationName, ManagedClassCacheFunction load,
                                                       ManagedClassCacheFunction clear)
{
    m_Entries.push_back(ManagedClassCacheEntry{registrationName, load, clear});
    return &m_Entries.back();
}

void ManagedClassCacheRegistry::LoadAll()
{
    for (const ManagedClassCacheEntry& entry : m_Entries)
        if (entry.load != nullptr)
            entry.load();
}

void ManagedClassCacheRegistry::ClearAll()
{
    for (const ManagedClassCacheEntry& entry : m_Entries)
        if (entry.clear != nullptr)
            entry.clear();
}

ManagedClassCacheRegistry* GetManagedClassCacheRegistry()
{
    return s_Registry;
}

void CreateManagedClassCacheRegistry(void*)
{
    ManagedClassCacheHooks& hooks = GetManagedClassCacheHooks();
    hooks.loadAllSlots = &LoadAllEntries;
    hooks.clearAllSlots = &ClearAllEntries;
    if (s_Registry == nullptr)
        s_Registry = new (NewWithLabel(sizeof(ManagedClassCacheRegistry), kMemScriptingNativeRuntime, 16, __FILE__,
                                       __LINE__)) ManagedClassCacheRegistry();
}

void DestroyManagedClassCacheRegistry(void*)
{
    TOLVO_DELETE(s_Registry, kMemScriptingNativeRuntime);
    s_Registry = nullptr;
}
