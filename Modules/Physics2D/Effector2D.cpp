// The Effector2D class record.
#include "Modules/Physics2D/Effector2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Effector2D)

void Effector2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Effector2D>("Effector2D", 248, module, true));
}
