// The module registry and its holder.
#include "Runtime/Startup/ModuleRegistry.h"

#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/StaticHolder.h"

namespace
{
// Created on first use rather than at start; its clean-up record (order 0, no initialise) destroys it.
constinit StaticHolder<ModuleRegistry> s_ModuleRegistryHolder(kMemManager, 16);
StaticHolderRegistration<ModuleRegistry> s_ModuleRegistryRegistration(s_ModuleRegistryHolder, 0, false);
}

ModuleRegistry& ModuleRegistry::Get()
{
    return s_ModuleRegistryHolder.GetOrCreate();
}

ModuleRegistry* ModuleRegistry::GetIfExists()
{
    return s_ModuleRegistryHolder.Get();
}

void ModuleRegistry::RegisterAfterInitialize(void (*callback)(ModuleRegistry&))
{
    m_AfterInitializeCallbacks.Register(callback);
}

void ModuleRegistry::AddModule(ModuleDescriptor& descriptor, ModuleCallback bindings, ModuleCallback initialize,
                               ModuleCallback cleanup)
{
    m_Descriptors.push_back(&descriptor);
    m_BindingsCallbacks.Register(bindings);
    m_InitializeCallbacks.Register(initialize);
    m_CleanupCallbacks.Register(cleanup);
}

namespace
{
void (*s_InstalledModuleList)(ModuleRegistry&) = nullptr;
} // namespace

void ModuleRegistry::InstallModuleList(void (*registerAll)(ModuleRegistry& registry))
{
    s_InstalledModuleList = registerAll;
}

void ModuleRegistry::RegisterInstalledModules()
{
    if (s_InstalledModuleList != nullptr)
        s_InstalledModuleList(Get());
}
