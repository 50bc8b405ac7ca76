// The SortingGroup class record.
#include "Runtime/Graphics/Sorting/SortingGroup.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(SortingGroup)

void SortingGroup::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<SortingGroup>("SortingGroup", 210, module, false, true));
}
