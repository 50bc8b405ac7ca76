// The ScaleConstraint class record.
#include "Modules/Animation/Constraints/ScaleConstraint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ScaleConstraint)

void ScaleConstraint::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ScaleConstraint>("ScaleConstraint", 1818360610, module, false, true));
}
