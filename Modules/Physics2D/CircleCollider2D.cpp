// The CircleCollider2D class record.
#include "Modules/Physics2D/CircleCollider2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(CircleCollider2D)

void CircleCollider2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<CircleCollider2D>("CircleCollider2D", 58, module, false, true));
}
