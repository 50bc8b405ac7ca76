// The Joint class record.
#include "Modules/Physics/Joint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Joint)

void Joint::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Joint>("Joint", 57, module, true);
    info.classNamespace = "Tolvo";
    RegisterType(info);
}
