// The TilemapCollider2D class record.
#include "Modules/Tilemap/TilemapCollider2D.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TilemapCollider2D)

void TilemapCollider2D::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<TilemapCollider2D>("TilemapCollider2D", 19719996, module, false, true));
}
