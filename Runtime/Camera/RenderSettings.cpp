// The RenderSettings class record.
#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(RenderSettings)

void RenderSettings::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<RenderSettings>("RenderSettings", 104, module, false));
}
