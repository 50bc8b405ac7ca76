// The Projector class record.
#include "Runtime/Camera/Projector.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Projector)

void Projector::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Projector>("Projector", 119, module, false));
}
