// The OcclusionArea class record.
#include "Runtime/Camera/OcclusionArea.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(OcclusionArea)

void OcclusionArea::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<OcclusionArea>("OcclusionArea", 192, module, false));
}
