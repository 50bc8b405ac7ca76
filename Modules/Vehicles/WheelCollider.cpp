// The WheelCollider class record.
#include "Modules/Vehicles/WheelCollider.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(WheelCollider)

void WheelCollider::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<WheelCollider>("WheelCollider", 146, module, false, true));
}
