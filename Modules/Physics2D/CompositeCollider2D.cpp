// The CompositeCollider2D class record.
#include "Modules/Physics2D/CompositeCollider2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(CompositeCollider2D)

void CompositeCollider2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<CompositeCollider2D>("CompositeCollider2D", 66, module, false));
}
