// The ParticleSystemRenderer class record.
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer)

void ParticleSystemRenderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ParticleSystemRenderer>("ParticleSystemRenderer", 199, module, false, true));
}
