// The TextMesh class record.
#include "Modules/TextRendering/TextMesh.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TextMesh)

void TextMesh::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<TextMesh>("TextMesh", 102, module, false);
    info.classNamespace = "TextRenderingPrivate";
    RegisterType(info);
}
