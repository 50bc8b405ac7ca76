// The BillboardAsset class record.
#include "Runtime/Graphics/Billboard/BillboardAsset.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(BillboardAsset)

void BillboardAsset::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<BillboardAsset>("BillboardAsset", 226, module, false, true));
}
