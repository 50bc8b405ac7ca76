#include "Runtime/Network/NetworkTypes.h"

#include "Runtime/Network/NetworkView.h"

void RegisterNetworkTypes(const char* module)
{
    NetworkView::RegisterClass(module);
}
