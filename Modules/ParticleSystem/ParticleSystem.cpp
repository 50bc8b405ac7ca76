// The ParticleSystem class record.
#include "Modules/ParticleSystem/ParticleSystem.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ParticleSystem)

void ParticleSystem::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ParticleSystem>("ParticleSystem", 198, module, false, true));
}
