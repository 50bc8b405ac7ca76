// The Renderer class record.
#include "Runtime/Graphics/Renderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Renderer)

void Renderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Renderer>("Renderer", 25, module, true));
}
