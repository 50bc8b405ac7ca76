// The GUIText class record.
#include "Modules/TextRendering/GUIText.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(GUIText)

void GUIText::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<GUIText>("GUIText", 132, module, false);
    info.classNamespace = "TextRenderingPrivate";
    RegisterType(info);
}
