// The ConstantForce2D class record.
#include "Modules/Physics2D/ConstantForce2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ConstantForce2D)

void ConstantForce2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ConstantForce2D>("ConstantForce2D", 247, module, false, true));
}
