// The BoxCollider2D class record.
#include "Modules/Physics2D/BoxCollider2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(BoxCollider2D)

void BoxCollider2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<BoxCollider2D>("BoxCollider2D", 61, module, false, true));
}
