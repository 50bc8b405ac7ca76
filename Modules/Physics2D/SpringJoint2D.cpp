// The SpringJoint2D class record.
#include "Modules/Physics2D/SpringJoint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SpringJoint2D)

void SpringJoint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<SpringJoint2D>("SpringJoint2D", 231, module, false, true));
}
