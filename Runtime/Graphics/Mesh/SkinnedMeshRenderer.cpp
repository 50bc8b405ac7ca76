// The SkinnedMeshRenderer class record.
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer)

void SkinnedMeshRenderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<SkinnedMeshRenderer>("SkinnedMeshRenderer", 137, module, false));
}
