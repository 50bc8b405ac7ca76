// The ConstantForce class record.
#include "Modules/Physics/ConstantForce.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ConstantForce)

void ConstantForce::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ConstantForce>("ConstantForce", 75, module, false));
}
