// The TextAsset class record.
#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TextAsset)

void TextAsset::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<TextAsset>("TextAsset", 49, module, false));
}
