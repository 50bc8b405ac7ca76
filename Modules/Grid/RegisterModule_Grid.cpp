// Registration of the Grid module with the module registry (module 7 of 54 in registration order).
// It registers its classes under the module name "Grid" and has 3 component requirements.
#include "Modules/Grid/Grid.h"
#include "Modules/Grid/GridLayout.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "Grid";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {Grid::GetClassType(), Transform::GetClassType()},
    {Grid::GetClassType(), Transform::GetClassType()},
    {GridLayout::GetClassType(), Transform::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 3);
ModuleDescriptor s_Descriptor = {s_Requirements, 3, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    Grid::RegisterClass(kModuleName);
    GridLayout::RegisterClass(kModuleName);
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

void RegisterModule_Grid()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
