// The rules of which native component classes may stand together on one GameObject, as three process-wide
// tables built once over the registered classes: required classes (inherited by derived classes), conflicting
// classes (inherited too) and the exact classes of which a GameObject may hold several.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Startup/ModuleRegistry.h"

class Type;

typedef ModuleRequirement ComponentRequirementPair;

// The core's own requirement list (18 pairs); the core classes add their pairs when they register.
enum : int32_t
{
    kCoreComponentRequirementCapacity = 18
};
void AddCoreComponentRequirement(const Type* component, const Type* required);
const ComponentRequirementPair* GetCoreComponentRequirements(int32_t& count);

namespace ComponentRequirementTables
{
void Create();
void Destroy();
} // namespace ComponentRequirementTables

// (Re)builds all three tables from the core list and every module's list, in registration order.
void BuildComponentRequirementTables();
// Sorted arrays by Type identity; a class without an entry gets an empty one. Build first when needed.
const dynamic_array<const Type*>& GetRequiredComponentTypes(const Type* type);
const dynamic_array<const Type*>& GetConflictingComponentTypes(const Type* type);
bool AllowsMultipleComponentsOfType(const Type* type);
