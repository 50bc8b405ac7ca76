// The Rigidbody class record.
#include "Modules/Physics/Rigidbody.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Rigidbody)

void Rigidbody::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Rigidbody>("Rigidbody", 54, module, false, true));
}
