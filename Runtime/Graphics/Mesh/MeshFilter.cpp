// The MeshFilter class record.
#include "Runtime/Graphics/Mesh/MeshFilter.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(MeshFilter)

void MeshFilter::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<MeshFilter>("MeshFilter", 33, module, false));
}
