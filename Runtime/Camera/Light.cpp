// The Light class record.
#include "Runtime/Camera/Light.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Light)

void Light::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Light>("Light", 108, module, false, true));
}
