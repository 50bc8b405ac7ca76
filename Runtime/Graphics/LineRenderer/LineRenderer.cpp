// The LineRenderer class record.
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(LineRenderer)

void LineRenderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<LineRenderer>("LineRenderer", 120, module, false));
}
