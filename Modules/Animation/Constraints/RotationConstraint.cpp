// The RotationConstraint class record.
#include "Modules/Animation/Constraints/RotationConstraint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(RotationConstraint)

void RotationConstraint::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<RotationConstraint>("RotationConstraint", 1818360609, module, false, true));
}
