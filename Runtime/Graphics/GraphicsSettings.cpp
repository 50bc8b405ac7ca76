// The GraphicsSettings class record.
#include "Runtime/Graphics/GraphicsSettings.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(GraphicsSettings)

void GraphicsSettings::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<GraphicsSettings>("GraphicsSettings", 30, module, false));
}
