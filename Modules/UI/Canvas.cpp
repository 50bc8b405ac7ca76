// The Canvas class record.
#include "Modules/UI/Canvas.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Canvas)

void Canvas::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Canvas>("Canvas", 223, module, false, true);
    info.classNamespace = "UI";
    RegisterType(info);
}
