// The Collider class record.
#include "Modules/Physics/Collider.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Collider)

void Collider::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Collider>("Collider", 56, module, true));
}
