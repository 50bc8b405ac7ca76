// The LODGroup class record.
#include "Runtime/Graphics/LOD/LODGroup.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(LODGroup)

void LODGroup::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<LODGroup>("LODGroup", 205, module, false));
}
