// The GUILayer class record.
#include "Runtime/Camera/GUILayer.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(GUILayer)

void GUILayer::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<GUILayer>("GUILayer", 92, module, false));
}
