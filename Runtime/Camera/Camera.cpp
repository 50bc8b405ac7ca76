// The Camera class record.
#include "Runtime/Camera/Camera.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Camera)

void Camera::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Camera>("Camera", 20, module, false, true));
}
