// The ShaderVariantCollection class record.
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ShaderVariantCollection)

void ShaderVariantCollection::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ShaderVariantCollection>("ShaderVariantCollection", 200, module, false));
}
