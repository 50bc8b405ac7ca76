// The LightProbeGroup class record.
#include "Runtime/Camera/LightProbeGroup.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(LightProbeGroup)

void LightProbeGroup::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<LightProbeGroup>("LightProbeGroup", 220, module, false));
}
