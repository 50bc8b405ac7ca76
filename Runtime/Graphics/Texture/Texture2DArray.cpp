// The Texture2DArray class record.
#include "Runtime/Graphics/Texture/Texture2DArray.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Texture2DArray)

namespace
{
// Textures hold no references to other objects: the unused-asset walk marks them without a scan.
const TypeAttribute kAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};
} // namespace

void Texture2DArray::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Texture2DArray>("Texture2DArray", 187, module, false);
    info.attributes = kAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}
