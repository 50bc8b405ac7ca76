// The FixedJoint class record.
#include "Modules/Physics/FixedJoint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(FixedJoint)

void FixedJoint::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<FixedJoint>("FixedJoint", 138, module, false, true);
    info.classNamespace = "Tolvo";
    RegisterType(info);
}
