// The GridLayout class record.
#include "Modules/Grid/GridLayout.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(GridLayout)

void GridLayout::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<GridLayout>("GridLayout", 1742807556, module, true));
}
