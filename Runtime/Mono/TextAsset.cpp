// Text assets.
#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TextAsset)

TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Script(kMemString) {}

void TextAsset::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<TextAsset>("TextAsset", 49, module, false));
}

void TextAsset::SetScriptText(const CoreString& text)
{
    if (&text == &m_Script)
        return;
    // A copy first, under the content's own label: the source may overlap m_Script's storage.
    CoreString copy(text, kMemString);
    m_Script = std::move(copy);
}
