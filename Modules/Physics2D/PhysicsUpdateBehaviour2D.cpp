// The PhysicsUpdateBehaviour2D class record.
#include "Modules/Physics2D/PhysicsUpdateBehaviour2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(PhysicsUpdateBehaviour2D)

void PhysicsUpdateBehaviour2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<PhysicsUpdateBehaviour2D>("PhysicsUpdateBehaviour2D", 246, module, true));
}
