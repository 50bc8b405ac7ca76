// The NetworkView class record.
#include "Runtime/Network/NetworkView.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(NetworkView)

void NetworkView::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<NetworkView>("NetworkView", 148, module, false));
}
