// The WorldParticleCollider class record.
#include "Modules/ParticlesLegacy/WorldParticleCollider.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(WorldParticleCollider)

void WorldParticleCollider::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<WorldParticleCollider>("WorldParticleCollider", 76, module, false));
}
