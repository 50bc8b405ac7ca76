// Internal-call registration at the runtime's start.
#include "Runtime/Mono/InternalCallRegistration.h"

#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
int32_t s_RegisteredCount = 0;
} // namespace

InternalCallRegistrationServices& GetInternalCallRegistrationServices()
{
    static InternalCallRegistrationServices services;
    return services;
}

void RegisterInternalCall(const char* name, const void* function)
{
    gMono.mono_add_internal_call(name, function);
    ++s_RegisteredCount;
}

void RegisterInternalCallTable(const InternalCallTable& table)
{
    for (int32_t i = 0; table.names[i] != nullptr; ++i)
        RegisterInternalCall(table.names[i], table.functions[i]);
}

void RegisterAllInternalCalls()
{
    const InternalCallRegistrationServices& services = GetInternalCallRegistrationServices();
    if (services.registerCoreBindings != nullptr)
        services.registerCoreBindings();
    // Every optional module puts its bindings callback into the registry when it registers.
    ModuleRegistry::RegisterInstalledModules();
    ModuleRegistry::Get().GetBindingsCallbacks().Invoke();
}

int32_t GetRegisteredInternalCallCount()
{
    return s_RegisteredCount;
}
