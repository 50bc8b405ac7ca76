// The AnchoredJoint2D class record.
#include "Modules/Physics2D/AnchoredJoint2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AnchoredJoint2D)

void AnchoredJoint2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AnchoredJoint2D>("AnchoredJoint2D", 229, module, true));
}
