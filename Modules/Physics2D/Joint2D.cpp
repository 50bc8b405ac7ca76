// The Joint2D class record.
#include "Modules/Physics2D/Joint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Joint2D)

void Joint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Joint2D>("Joint2D", 230, module, true));
}
