// The SpriteMask class record.
#include "Modules/SpriteMask/SpriteMask.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SpriteMask)

void SpriteMask::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<SpriteMask>("SpriteMask", 331, module, false, true));
}
