// The HingeJoint class record.
#include "Modules/Physics/HingeJoint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(HingeJoint)

void HingeJoint::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<HingeJoint>("HingeJoint", 59, module, false, true));
}
