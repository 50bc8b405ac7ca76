// The SpriteRenderer class record.
#include "Runtime/Graphics/SpriteRenderer/SpriteRenderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SpriteRenderer)

void SpriteRenderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<SpriteRenderer>("SpriteRenderer", 212, module, false, true));
}
