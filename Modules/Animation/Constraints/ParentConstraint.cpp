// The ParentConstraint class record.
#include "Modules/Animation/Constraints/ParentConstraint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ParentConstraint)

void ParentConstraint::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ParentConstraint>("ParentConstraint", 1773428102, module, false, true));
}
