// The CapsuleCollider2D class record.
#include "Modules/Physics2D/CapsuleCollider2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(CapsuleCollider2D)

void CapsuleCollider2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<CapsuleCollider2D>("CapsuleCollider2D", 70, module, false, true));
}
