// The OffMeshLink class record.
#include "Modules/AI/OffMeshLink.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(OffMeshLink)

void OffMeshLink::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<OffMeshLink>("OffMeshLink", 191, module, false));
}
