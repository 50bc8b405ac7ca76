// The FrictionJoint2D class record.
#include "Modules/Physics2D/FrictionJoint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(FrictionJoint2D)

void FrictionJoint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<FrictionJoint2D>("FrictionJoint2D", 256, module, false, true));
}
