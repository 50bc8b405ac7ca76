// The EdgeCollider2D class record.
#include "Modules/Physics2D/EdgeCollider2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(EdgeCollider2D)

void EdgeCollider2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<EdgeCollider2D>("EdgeCollider2D", 68, module, false, true));
}
