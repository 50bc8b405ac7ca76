// The CubemapArray class record.
#include "Runtime/Graphics/Texture/CubemapArray.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(CubemapArray)

namespace
{
// Textures hold no references to other objects: the unused-asset walk marks them without a scan.
const TypeAttribute kAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};
} // namespace

void CubemapArray::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<CubemapArray>("CubemapArray", 188, module, false);
    info.attributes = kAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}
