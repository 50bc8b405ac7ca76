// The BoxCollider class record.
#include "Modules/Physics/BoxCollider.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(BoxCollider)

void BoxCollider::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<BoxCollider>("BoxCollider", 65, module, false, true));
}
