// Internal calls: managed methods without a body whose implementation is a native function, registered with
// the runtime under the managed method's full name ("Namespace.Class::Method"). RegisterInternalCall is the
// only caller of mono_add_internal_call. The tables themselves are generated from the binding tables
// (Tools/BindingGenerator) and live above the runtime, which reaches them through the installed services.
#pragma once

#include <cstdint>

// A per-file registration table: the wrapper functions and their names, the names ending with a null entry.
struct InternalCallTable
{
    const void* const* functions;
    const char* const* names; // ends with null
};

void RegisterInternalCall(const char* name, const void* function);
// Registers names[i] with functions[i] until the null name.
void RegisterInternalCallTable(const InternalCallTable& table);

// What the layers above install before the runtime starts.
struct InternalCallRegistrationServices
{
    // The core's registration table: every core binding file, in its fixed order (Runtime/Export).
    void (*registerCoreBindings)() = nullptr;
};
InternalCallRegistrationServices& GetInternalCallRegistrationServices();

// Once per process, inside the domain set-up: the core's registration table, then module registration (the
// installed module list, which does its work once), then every bindings callback of the ModuleRegistry, in
// registration order.
void RegisterAllInternalCalls();

// The registrations handed to the runtime so far (for start-up checks and tests).
int32_t GetRegisteredInternalCallCount();
