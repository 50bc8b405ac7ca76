// The Cubemap class record.
#include "Runtime/Graphics/Texture/Cubemap.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Cubemap)

namespace
{
// Textures hold no references to other objects: the unused-asset walk marks them without a scan.
const TypeAttribute kAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};
} // namespace

void Cubemap::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Cubemap>("Cubemap", 89, module, false);
    info.attributes = kAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}
