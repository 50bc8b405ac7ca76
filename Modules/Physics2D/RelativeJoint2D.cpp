// The RelativeJoint2D class record.
#include "Modules/Physics2D/RelativeJoint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(RelativeJoint2D)

void RelativeJoint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<RelativeJoint2D>("RelativeJoint2D", 254, module, false, true));
}
