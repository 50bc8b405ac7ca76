// The MeshRenderer class record.
#include "Runtime/Graphics/Mesh/MeshRenderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(MeshRenderer)

void MeshRenderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<MeshRenderer>("MeshRenderer", 23, module, false, true));
}
