// The SpringJoint class record.
#include "Modules/Physics/SpringJoint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SpringJoint)

void SpringJoint::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<SpringJoint>("SpringJoint", 145, module, false, true));
}
