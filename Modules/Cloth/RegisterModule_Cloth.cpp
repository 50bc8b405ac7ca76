// Registration of the Cloth module with the module registry (module 41 of 54 in registration order).
// It registers its classes under the module name "Cloth" and has 2 component requirements.
#include "Modules/Cloth/Cloth.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "Cloth";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {Cloth::GetClassType(), Transform::GetClassType()},
    {Cloth::GetClassType(), SkinnedMeshRenderer::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 2);
ModuleDescriptor s_Descriptor = {s_Requirements, 2, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    Cloth::RegisterClass(kModuleName);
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

void RegisterModule_Cloth()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
