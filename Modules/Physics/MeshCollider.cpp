// The MeshCollider class record.
#include "Modules/Physics/MeshCollider.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(MeshCollider)

void MeshCollider::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<MeshCollider>("MeshCollider", 64, module, false, true));
}
