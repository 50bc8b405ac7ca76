// The Sprite class record.
#include "Runtime/Graphics/Sprites/Sprite.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Sprite)

void Sprite::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Sprite>("Sprite", 213, module, false));
}
