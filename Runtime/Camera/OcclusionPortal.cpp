// The OcclusionPortal class record.
#include "Runtime/Camera/OcclusionPortal.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(OcclusionPortal)

void OcclusionPortal::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<OcclusionPortal>("OcclusionPortal", 41, module, false));
}
