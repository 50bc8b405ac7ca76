// The WheelJoint2D class record.
#include "Modules/Physics2D/WheelJoint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(WheelJoint2D)

void WheelJoint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<WheelJoint2D>("WheelJoint2D", 235, module, false, true));
}
