// The custom bodies of TolvoEngine.TextAsset (TextAsset.bindings).
#include "Runtime/Export/TextAsset.gen.h"

#include <cstring>

#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Strings/UnicodeConversion.h"

// The text before the first NUL byte; content that is not UTF-8 reads as the empty text.
CoreString TextAsset_get_text_Custom(TextAsset* self, ManagedException&)
{
    const CoreString& script = self->GetScriptText();
    const uint32_t length = static_cast<uint32_t>(strnlen(script.c_str(), script.size()));
    if (!IsValidUTF8(script.c_str(), length))
        return CoreString(kMemTempAlloc);
    return CoreString(script.c_str(), length, kMemTempAlloc);
}

// Every stored byte, NUL bytes included.
ManagedArray TextAsset_get_bytes_Custom(TextAsset* self, ManagedException& pending)
{
    const CoreString& script = self->GetScriptText();
    const uint32_t size = static_cast<uint32_t>(script.size());
    ManagedArray bytes = CreateBindingArray(GetCorlibManagedClasses().byte, 1, size, pending);
    if (bytes != nullptr && size != 0)
        std::memcpy(GetManagedArrayElementAddress(bytes, 0, 1), script.data(), size);
    return bytes;
}

void TextAsset_Internal_CreateInstance_Custom(ManagedObject* created, const CoreString& text, ManagedException&)
{
    TextAsset* asset = static_cast<TextAsset*>(CreateEngineObjectFromScript(TextAsset::GetClassType(), created));
    if (asset != nullptr)
        asset->SetScriptText(text);
}
