// The TrailRenderer class record.
#include "Runtime/Graphics/TrailRenderer/TrailRenderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TrailRenderer)

void TrailRenderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<TrailRenderer>("TrailRenderer", 96, module, false));
}
