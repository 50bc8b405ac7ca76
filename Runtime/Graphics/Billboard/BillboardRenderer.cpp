// The BillboardRenderer class record.
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(BillboardRenderer)

void BillboardRenderer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<BillboardRenderer>("BillboardRenderer", 227, module, false, true));
}
