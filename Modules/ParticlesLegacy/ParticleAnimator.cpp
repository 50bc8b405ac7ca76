// The ParticleAnimator class record.
#include "Modules/ParticlesLegacy/ParticleAnimator.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ParticleAnimator)

void ParticleAnimator::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ParticleAnimator>("ParticleAnimator", 12, module, false));
}
