// The Skybox class record.
#include "Runtime/Camera/Skybox.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Skybox)

void Skybox::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Skybox>("Skybox", 45, module, false));
}
