// The GUITexture class record.
#include "Runtime/Camera/GUITexture.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(GUITexture)

void GUITexture::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<GUITexture>("GUITexture", 131, module, false));
}
