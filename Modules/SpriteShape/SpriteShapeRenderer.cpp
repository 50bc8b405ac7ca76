// The SpriteShapeRenderer class record.
#include "Modules/SpriteShape/SpriteShapeRenderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SpriteShapeRenderer)

void SpriteShapeRenderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<SpriteShapeRenderer>("SpriteShapeRenderer", 1971053207, module, false));
}
