// The EllipsoidParticleEmitter class record.
#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(EllipsoidParticleEmitter)

void EllipsoidParticleEmitter::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<EllipsoidParticleEmitter>("EllipsoidParticleEmitter", 15, module, false));
}
