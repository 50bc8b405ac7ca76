// Registration of the TerrainPhysics module with the module registry (module 20 of 54 in registration order).
// It registers its classes under the module name "TerrainPhysics" and has 1 component requirement.
#include "Modules/TerrainPhysics/TerrainCollider.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "TerrainPhysics";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {TerrainCollider::GetClassType(), Transform::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 1);
ModuleDescriptor s_Descriptor = {s_Requirements, 1, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    TerrainCollider::RegisterClass(kModuleName);
}

// Registers the module's internal calls.
void RegisterBindings()
{
}

// Installs the module's interface object and its player-loop work.
void Initialize()
{
}

void Cleanup()
{
}
}

void RegisterModule_TerrainPhysics()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
