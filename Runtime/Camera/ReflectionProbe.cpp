// The ReflectionProbe class record.
#include "Runtime/Camera/ReflectionProbe.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ReflectionProbe)

void ReflectionProbe::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ReflectionProbe>("ReflectionProbe", 215, module, false, true));
}
