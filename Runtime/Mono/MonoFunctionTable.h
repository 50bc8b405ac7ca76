// MonoFunctionTable: one slot per entry point of the Mono runtime library, filled by name when the library
// is loaded (MonoRuntimeLoader). Every call into the runtime goes through it; nothing links the runtime.
// Only the scripting runtime's own sources include this header.
#pragma once

#include "External/TolvoMonoRuntime/TolvoMonoRuntime.h"
#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/MonoFunctionList.h"

inline constexpr int kMonoFunctionCount = 220;

struct MonoFunctionTable
{
#define TOLVO_MONO_FUNCTION(name) decltype(&::name) name;
    TOLVO_MONO_FUNCTION_LIST
#undef TOLVO_MONO_FUNCTION
};
static_assert(sizeof(MonoFunctionTable) == kMonoFunctionCount * sizeof(void*), "one pointer slot per entry point");

// The table; every slot is null until the runtime is loaded.
extern MonoFunctionTable gMono;

// The names in table order.
extern const char* const kMonoFunctionNames[kMonoFunctionCount];

// Handle conversions between the engine's opaque handles and the runtime's own types.
inline MonoObject* ToMono(ManagedObject* object) { return reinterpret_cast<MonoObject*>(object); }
inline MonoString* ToMono(ScriptingStringObject* string) { return reinterpret_cast<MonoString*>(string); }
inline MonoArray* ToMono(ManagedArrayObject* array) { return reinterpret_cast<MonoArray*>(array); }
inline MonoException* ToMono(ManagedExceptionObject* exception) { return reinterpret_cast<MonoException*>(exception); }
inline MonoClass* ToMono(ManagedClass* klass) { return reinterpret_cast<MonoClass*>(klass); }
inline MonoMethod* ToMono(ManagedMethod* method) { return reinterpret_cast<MonoMethod*>(method); }
inline MonoClassField* ToMono(ManagedField* field) { return reinterpret_cast<MonoClassField*>(field); }
inline MonoType* ToMono(ManagedType* type) { return reinterpret_cast<MonoType*>(type); }
inline MonoImage* ToMono(ManagedImage* image) { return reinterpret_cast<MonoImage*>(image); }
inline MonoDomain* ToMono(ManagedDomain* domain) { return reinterpret_cast<MonoDomain*>(domain); }
inline MonoThread* ToMono(ManagedThread* thread) { return reinterpret_cast<MonoThread*>(thread); }
inline MonoObject** ToMono(ManagedException* slot) { return reinterpret_cast<MonoObject**>(slot); }

inline ManagedObject* FromMono(MonoObject* object) { return reinterpret_cast<ManagedObject*>(object); }
inline ManagedString FromMono(MonoString* string) { return reinterpret_cast<ManagedString>(string); }
inline ManagedArray FromMono(MonoArray* array) { return reinterpret_cast<ManagedArray>(array); }
inline ManagedException FromMono(MonoException* exception) { return reinterpret_cast<ManagedException>(exception); }
inline ManagedClass* FromMono(MonoClass* klass) { return reinterpret_cast<ManagedClass*>(klass); }
inline ManagedMethod* FromMono(MonoMethod* method) { return reinterpret_cast<ManagedMethod*>(method); }
inline ManagedField* FromMono(MonoClassField* field) { return reinterpret_cast<ManagedField*>(field); }
inline ManagedType* FromMono(MonoType* type) { return reinterpret_cast<ManagedType*>(type); }
inline ManagedImage* FromMono(MonoImage* image) { return reinterpret_cast<ManagedImage*>(image); }
inline ManagedDomain* FromMono(MonoDomain* domain) { return reinterpret_cast<ManagedDomain*>(domain); }
inline ManagedThread* FromMono(MonoThread* thread) { return reinterpret_cast<ManagedThread*>(thread); }
