// Registration of the SpriteShape module with the module registry (module 52 of 54 in registration order).
// It registers its classes under the module name "SpriteShape" and has 1 component requirement.
#include "Modules/SpriteShape/SpriteShapeRenderer.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "SpriteShape";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {SpriteShapeRenderer::GetClassType(), Transform::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 1);
ModuleDescriptor s_Descriptor = {s_Requirements, 1, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    SpriteShapeRenderer::RegisterClass(kModuleName);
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

void RegisterModule_SpriteShape()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
