// Component search by managed type: the one implementation behind the scripts' GetComponent family. The type
// may be an engine class (matched by its native type, recorded as the class's user data by the MonoManager's
// type tables), a script class (derived script classes match too) or an interface.
#pragma once

#include <cstdint>

#include "Runtime/Mono/ManagedHandles.h"

class GameObject;

// "Type cannot be null."
extern const char* const kComponentSearchNullTypeMessage;

struct ManagedComponentQuery
{
    GameObject* gameObject = nullptr;
    ManagedObject* type = nullptr;       // a System.Type
    ManagedObject* resultList = nullptr; // a List<T> to fill, or null
    bool recursive = false;
    bool single = false;
    bool includeInactive = false;
    int32_t direction = 0; // 0 children, 1 parents; any other value finds nothing
    bool typedArray = false;
};

// Single: the first match's wrapper or null. Several: a new array of wrappers, or null after filling the
// result list. Raises ArgumentException for a null type, and for a list whose element class a match's wrapper
// is not an instance of (the list is then left as it was). Only inside an internal call can it raise.
ManagedObject* GetComponentsByManagedType(const ManagedComponentQuery& query);
// GetComponent: an engine class is taken straight from the object's component list.
ManagedObject* GetComponentByManagedType(GameObject* gameObject, ManagedObject* type);
// Forgets the searched types' classes and native types (the type tables are being rebuilt).
void ClearComponentSearchTypeCache();
