// The SparseTexture class record.
#include "Runtime/Graphics/Texture/SparseTexture.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SparseTexture)

namespace
{
// Textures hold no references to other objects: the unused-asset walk marks them without a scan.
const TypeAttribute kAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};
} // namespace

void SparseTexture::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<SparseTexture>("SparseTexture", 171, module, false);
    info.attributes = kAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}
