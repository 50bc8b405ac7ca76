// The CapsuleCollider class record.
#include "Modules/Physics/CapsuleCollider.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(CapsuleCollider)

void CapsuleCollider::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<CapsuleCollider>("CapsuleCollider", 136, module, false, true));
}
