// Registration of the ParticleSystem module with the module registry (module 15 of 54 in registration order).
// It registers its classes under the module name "ParticleSystem" and has 4 component requirements.
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "ParticleSystem";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {ParticleSystem::GetClassType(), Transform::GetClassType()},
    {ParticleSystemRenderer::GetClassType(), Transform::GetClassType()},
    {ParticleSystemRenderer::GetClassType(), Transform::GetClassType()},
    {ParticleSystemRenderer::GetClassType(), Transform::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 4);
ModuleDescriptor s_Descriptor = {s_Requirements, 4, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    ParticleSystem::RegisterClass(kModuleName);
    ParticleSystemRenderer::RegisterClass(kModuleName);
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

void RegisterModule_ParticleSystem()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
