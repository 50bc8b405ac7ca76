// The Rigidbody2D class record.
#include "Modules/Physics2D/Rigidbody2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Rigidbody2D)

void Rigidbody2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Rigidbody2D>("Rigidbody2D", 50, module, false, true));
}
