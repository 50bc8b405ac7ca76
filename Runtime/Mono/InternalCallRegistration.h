// Internal calls: managed methods without a body whose implementation is a native function, registered with
// the runtime under the managed method's full name ("Namespace.Class::Method"). RegisterInternalCall is the
// only caller of mono_add_internal_call.
#pragma once

#include <cstdint>

// A per-file registration table: count function pointers, then the count names and a terminating null name.
struct InternalCallTable
{
    const void* const* functions;
    const char* const* names; // ends with null
};

void RegisterInternalCall(const char* name, const void* function);
// Registers names[i] with functions[i] until the null name.
void RegisterInternalCallTable(const InternalCallTable& table);
// Once per process, inside the domain set-up: the per-file tables in their fixed order, then every bindings
// callback the modules put into the ModuleRegistry, in registration order.
void RegisterAllInternalCalls();

// The registrations handed to the runtime so far (for start-up checks and tests).
int32_t GetRegisteredInternalCallCount();
