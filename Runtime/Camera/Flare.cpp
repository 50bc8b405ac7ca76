// The Flare class record.
#include "Runtime/Camera/Flare.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Flare)

void Flare::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Flare>("Flare", 121, module, false));
}
