// Internal-call registration. The tables below are this runtime's own calls; the generated per-file tables of
// the scripting API join the list in their fixed order.
#include "Runtime/Mono/InternalCallRegistration.h"

#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/ScriptingRuntimeBindings.h"
#include "Runtime/Mono/Serialization/ManagedValueTypeCalls.h"
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
int32_t s_RegisteredCount = 0;

const InternalCallTable* const kInternalCallTables[] = {
    &GetScriptingRuntimeInternalCallTable(),
    &GetManagedValueTypeInternalCallTable(),
};
} // namespace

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
    for (const InternalCallTable* table : kInternalCallTables)
        RegisterInternalCallTable(*table);
    if (ModuleRegistry* registry = ModuleRegistry::GetIfExists())
        registry->GetBindingsCallbacks().Invoke();
}

int32_t GetRegisteredInternalCallCount()
{
    return s_RegisteredCount;
}
