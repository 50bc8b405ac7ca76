// The CustomRenderTexture class record.
#include "Runtime/Graphics/Texture/CustomRenderTexture.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(CustomRenderTexture)

namespace
{
// Textures hold no references to other objects: the unused-asset walk marks them without a scan.
const TypeAttribute kAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};
} // namespace

void CustomRenderTexture::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<CustomRenderTexture>("CustomRenderTexture", 86, module, false);
    info.attributes = kAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}
