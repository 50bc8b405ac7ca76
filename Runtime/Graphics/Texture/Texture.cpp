// The Texture class record.
#include "Runtime/Graphics/Texture/Texture.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Texture)

namespace
{
// Textures hold no references to other objects: the unused-asset walk marks them without a scan.
const TypeAttribute kAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};
} // namespace

void Texture::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Texture>("Texture", 27, module, true);
    info.attributes = kAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}
