// The LensFlare class record.
#include "Runtime/Camera/LensFlare.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(LensFlare)

void LensFlare::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<LensFlare>("LensFlare", 123, module, false));
}
