// The Halo class record.
#include "Runtime/Camera/Halo.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Halo)

void Halo::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Halo>("Halo", 122, module, false));
}
