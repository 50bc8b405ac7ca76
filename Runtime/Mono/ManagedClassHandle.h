// ManagedClassHandle: a native unit's static handle on one managed class of its module's assembly, bound by
// name after each loading of the game's assemblies and cleared before they are unloaded. Handles whose
// class (or assembly) is missing stay null, silently.
#pragma once

#include <cstdint>

#include "Runtime/Utilities/ManagedGCHandle.h"

struct ManagedClass;
struct ManagedField;

struct ManagedClassHandle
{
    ManagedGCHandle m_Holder;
    ManagedClass* m_Class = nullptr;
};

// The field handle beside the TolvoEngine.Object handle: "m_CachedPtr", the wrapper's native pointer.
struct ManagedFieldHandle
{
    int32_t m_Offset = -1;
    const char* m_Name = "CachedPtr";
    ManagedField* m_Field = nullptr;
};

// What binding asks of the scripting runtime.
struct ManagedClassHandleLookup
{
    // Null when the runtime, the assembly or the class is missing; logs nothing.
    ManagedClass* (*findClass)(const char* assemblyName, const char* nameSpace, const char* className) = nullptr;
    // A field the class itself declares, or null; never called with a null class.
    ManagedField* (*findField)(ManagedClass* klass, const char* fieldName) = nullptr;
    // The field's offset inside an object of its class, as the runtime reports it.
    int32_t (*fieldOffset)(ManagedField* field) = nullptr;
};

// The scripting runtime's lookups unless replaced (tests give a fake runtime); an empty lookup finds nothing.
void SetManagedClassHandleLookup(const ManagedClassHandleLookup& lookup);
void ResetManagedClassHandleLookup();
const ManagedClassHandleLookup& GetManagedClassHandleLookup();

extern const char* const kManagedObjectClassMissingFormat; // "Unable to find the managed class %s.%s in %s..."

// Binding and clearing of one handle (the generated per-handle functions call these).
void LoadManagedClassHandle(ManagedClassHandle& handle, const char* assemblyName, const char* nameSpace,
                            const char* className);
void ClearManagedClassHandle(ManagedClassHandle& handle);
// The TolvoEngine.Object field: bound after its class; a missing class is reported and leaves offset -1.
void LoadManagedFieldHandle(ManagedFieldHandle& field, const ManagedClassHandle& owner, const char* assemblyName,
                            const char* nameSpace, const char* className, const char* fieldName);
void ClearManagedFieldHandle(ManagedFieldHandle& field);

// The registration name: "::Scripting::" + namespace with every "." as "::" + "::" + class name. Writes at
// most capacity bytes (always terminated); false when it had to cut.
bool FormatManagedClassRegistrationName(char* out, int32_t capacity, const char* nameSpace, const char* className);
