// The SliderJoint2D class record.
#include "Modules/Physics2D/SliderJoint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SliderJoint2D)

void SliderJoint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<SliderJoint2D>("SliderJoint2D", 234, module, false, true));
}
