// The IConstraint class record.
#include "Modules/Animation/Constraints/IConstraint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(IConstraint)

void IConstraint::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<IConstraint>("IConstraint", 285090594, module, true));
}
