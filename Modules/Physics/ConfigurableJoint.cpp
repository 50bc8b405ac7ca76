// The ConfigurableJoint class record.
#include "Modules/Physics/ConfigurableJoint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ConfigurableJoint)

void ConfigurableJoint::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<ConfigurableJoint>("ConfigurableJoint", 153, module, false, true);
    info.classNamespace = "Tolvo";
    RegisterType(info);
}
