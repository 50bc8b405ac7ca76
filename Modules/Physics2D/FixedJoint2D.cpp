// The FixedJoint2D class record.
#include "Modules/Physics2D/FixedJoint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(FixedJoint2D)

void FixedJoint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<FixedJoint2D>("FixedJoint2D", 255, module, false, true));
}
