// The TerrainCollider class record.
#include "Modules/TerrainPhysics/TerrainCollider.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TerrainCollider)

void TerrainCollider::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<TerrainCollider>("TerrainCollider", 154, module, false));
}
