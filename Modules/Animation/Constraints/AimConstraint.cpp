// The AimConstraint class record.
#include "Modules/Animation/Constraints/AimConstraint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AimConstraint)

void AimConstraint::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AimConstraint>("AimConstraint", 895512359, module, false, true));
}
