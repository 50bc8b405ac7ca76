// The GUIElement class record.
#include "Runtime/Camera/GUIElement.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(GUIElement)

void GUIElement::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<GUIElement>("GUIElement", 133, module, true));
}
