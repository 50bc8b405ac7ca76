// The Material class record.
#include "Runtime/Shaders/Material.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Material)

void Material::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Material>("Material", 21, module, false));
}
