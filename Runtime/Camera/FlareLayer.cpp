// The FlareLayer class record.
#include "Runtime/Camera/FlareLayer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(FlareLayer)

void FlareLayer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<FlareLayer>("FlareLayer", 124, module, false));
}
