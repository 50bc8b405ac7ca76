// The LightmapSettings class record.
#include "Runtime/Camera/LightmapSettings.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(LightmapSettings)

void LightmapSettings::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<LightmapSettings>("LightmapSettings", 157, module, false));
}
