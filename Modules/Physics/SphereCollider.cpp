// The SphereCollider class record.
#include "Modules/Physics/SphereCollider.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SphereCollider)

void SphereCollider::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<SphereCollider>("SphereCollider", 135, module, false, true));
}
