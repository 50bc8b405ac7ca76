// The Shader class record.
#include "Runtime/Shaders/Shader.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Shader)

void Shader::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Shader>("Shader", 48, module, false));
}
