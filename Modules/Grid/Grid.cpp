// The Grid class record.
#include "Modules/Grid/Grid.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Grid)

void Grid::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<Grid>("Grid", 156049354, module, false, true));
}
