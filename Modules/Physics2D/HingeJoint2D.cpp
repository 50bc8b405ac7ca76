// The HingeJoint2D class record.
#include "Modules/Physics2D/HingeJoint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(HingeJoint2D)

void HingeJoint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<HingeJoint2D>("HingeJoint2D", 233, module, false, true));
}
