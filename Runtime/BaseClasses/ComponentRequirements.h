// The rules of which native component classes may stand together on one GameObject, as three process-wide
// tables built once over the registered classes: required classes (inherited by derived classes), conflicting
// classes (inherited too) and the exact classes of which a GameObject may hold several.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Startup/ModuleRegistry.h"

class Type;

typedef ModuleRequirement ComponentRequirementPair;

// A module's table of required components: {first pair, number of pairs}.
struct ModuleRequiredComponents
{
    const ComponentRequirementPair* pairs;
    uint32_t count;
};
// The core module's table lives with the core's class registration, above the object model, which installs
// its getter (GetCoreModuleRequiredComponents) when it registers the classes.
void InstallCoreModuleRequiredComponents(const ModuleRequiredComponents* (*getter)());
// The core module's pairs through the installed getter; none while nothing is installed.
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
