// The EditorExtension class record.
#include "Runtime/BaseClasses/EditorExtension.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(EditorExtension)

void EditorExtension::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<EditorExtension>("EditorExtension", 18, module, true));
}
