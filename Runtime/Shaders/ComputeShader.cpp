// The ComputeShader class record.
#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ComputeShader)

void ComputeShader::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ComputeShader>("ComputeShader", 72, module, false));
}
