// The ParticleRenderer class record.
#include "Modules/ParticlesLegacy/ParticleRenderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ParticleRenderer)

void ParticleRenderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ParticleRenderer>("ParticleRenderer", 26, module, false));
}
