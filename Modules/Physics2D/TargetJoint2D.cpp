// The TargetJoint2D class record.
#include "Modules/Physics2D/TargetJoint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TargetJoint2D)

void TargetJoint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<TargetJoint2D>("TargetJoint2D", 257, module, false, true));
}
