// The Tilemap class record.
#include "Modules/Tilemap/Tilemap.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Tilemap)

void Tilemap::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Tilemap>("Tilemap", 1839735485, module, false, true));
}
