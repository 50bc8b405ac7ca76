// The DistanceJoint2D class record.
#include "Modules/Physics2D/DistanceJoint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(DistanceJoint2D)

void DistanceJoint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<DistanceJoint2D>("DistanceJoint2D", 232, module, false, true));
}
