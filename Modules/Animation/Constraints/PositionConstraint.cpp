// The PositionConstraint class record.
#include "Modules/Animation/Constraints/PositionConstraint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(PositionConstraint)

void PositionConstraint::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<PositionConstraint>("PositionConstraint", 1818360608, module, false, true));
}
