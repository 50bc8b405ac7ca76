// The LightProbeProxyVolume class record.
#include "Runtime/Camera/LightProbeProxyVolume.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(LightProbeProxyVolume)

void LightProbeProxyVolume::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<LightProbeProxyVolume>("LightProbeProxyVolume", 259, module, false, true));
}
