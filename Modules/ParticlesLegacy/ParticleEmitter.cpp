// The ParticleEmitter class record.
#include "Modules/ParticlesLegacy/ParticleEmitter.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ParticleEmitter)

void ParticleEmitter::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ParticleEmitter>("ParticleEmitter", 88, module, true));
}
