// The Cloth class record.
#include "Modules/Cloth/Cloth.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Cloth)

void Cloth::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Cloth>("Cloth", 183, module, false, true);
    info.classNamespace = "Tolvo";
    RegisterType(info);
}
