// The managed class handles of every declaring unit, generated from their tables. A unit reads its class
// as GetManagedClassHandle(kManagedClass_<unit>_<class>).m_Class; null until the game's assemblies are
// loaded, and whenever the class is missing.
#pragma once

#include <cstdint>

#include "Runtime/Mono/ManagedClassHandle.h"
#include "Runtime/Mono/ManagedClassHandleTables.h"

enum ManagedClassHandleIndex : int32_t
{
#define TOLVO_MANAGED_CLASS_HANDLE_ENUM(unit, identifier, nameSpace, className) kManagedClass_##unit##_##identifier,
    TOLVO_MANAGED_CLASS_HANDLES(TOLVO_MANAGED_CLASS_HANDLE_ENUM)
#undef TOLVO_MANAGED_CLASS_HANDLE_ENUM
    kManagedClassHandleCount
};
static_assert(kManagedClassHandleCount == 283, "283 handles");

enum ManagedClassHandleUnit : int32_t
{
#define TOLVO_MANAGED_CLASS_UNIT_ENUM(unit, assembly) kManagedClassUnit_##unit,
    TOLVO_MANAGED_CLASS_HANDLE_UNITS(TOLVO_MANAGED_CLASS_UNIT_ENUM)
#undef TOLVO_MANAGED_CLASS_UNIT_ENUM
    kManagedClassUnitCount
};
static_assert(kManagedClassUnitCount == 24, "24 declaring units");

struct ManagedClassHandleDeclaration
{
    ManagedClassHandleUnit unit;
    const char* assemblyName;
    const char* nameSpace;
    const char* className;
};

extern const ManagedClassHandleDeclaration kManagedClassHandleDeclarations[kManagedClassHandleCount];
extern ManagedClassHandle g_ManagedClassHandles[kManagedClassHandleCount];
// Beside the TolvoEngine.Object handle.
extern ManagedFieldHandle g_ManagedObjectCachedPtrField;

inline ManagedClassHandle& GetManagedClassHandle(ManagedClassHandleIndex index)
{
    return g_ManagedClassHandles[index];
}
// Room for each registration name; every name of the tables fits (a test checks each).
constexpr int32_t kManagedClassRegistrationNameCapacity = 128;
// The name each handle entered the class cache registry under.
const char* GetManagedClassHandleRegistrationName(ManagedClassHandleIndex index);

// A new TolvoEngine.Object of the cached class, no constructor run; null while the class is not loaded.
ManagedObject* CreateEngineObjectInstance();
