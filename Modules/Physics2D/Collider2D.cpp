// The Collider2D class record.
#include "Modules/Physics2D/Collider2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Collider2D)

void Collider2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Collider2D>("Collider2D", 53, module, true));
}
