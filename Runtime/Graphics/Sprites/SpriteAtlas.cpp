// The SpriteAtlas class record.
#include "Runtime/Graphics/Sprites/SpriteAtlas.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SpriteAtlas)

void SpriteAtlas::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<SpriteAtlas>("SpriteAtlas", 687078895, module, false));
}
