// The LightProbes class record.
#include "Runtime/Camera/LightProbes.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(LightProbes)

void LightProbes::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<LightProbes>("LightProbes", 258, module, false));
}
