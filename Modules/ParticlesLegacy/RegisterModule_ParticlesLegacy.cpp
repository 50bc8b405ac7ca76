// Registration of the ParticlesLegacy module with the module registry (module 16 of 54 in registration order).
// It registers its classes under the module name "ParticlesLegacy" and has 4 component requirements.
#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"
#include "Modules/ParticlesLegacy/ParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleRenderer.h"
#include "Modules/ParticlesLegacy/WorldParticleCollider.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "ParticlesLegacy";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {EllipsoidParticleEmitter::GetClassType(), Transform::GetClassType()},
    {ParticleAnimator::GetClassType(), Transform::GetClassType()},
    {ParticleRenderer::GetClassType(), Transform::GetClassType()},
    {WorldParticleCollider::GetClassType(), Transform::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 4);
ModuleDescriptor s_Descriptor = {s_Requirements, 4, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    ParticleEmitter::RegisterClass(kModuleName);
    EllipsoidParticleEmitter::RegisterClass(kModuleName);
    ParticleAnimator::RegisterClass(kModuleName);
    ParticleRenderer::RegisterClass(kModuleName);
    WorldParticleCollider::RegisterClass(kModuleName);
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

void RegisterModule_ParticlesLegacy()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
