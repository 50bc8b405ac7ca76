// The TilemapRenderer class record.
#include "Modules/Tilemap/TilemapRenderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TilemapRenderer)

void TilemapRenderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<TilemapRenderer>("TilemapRenderer", 483693784, module, false, true));
}
