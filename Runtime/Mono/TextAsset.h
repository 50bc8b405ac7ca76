// `TextAsset` (class id 49): one block of text or raw bytes from the game's data. `MonoScript` derives from it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Strings/CoreString.h"

class TextAsset : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(TextAsset, NamedObject)

    TextAsset(MemoryLabel label, ObjectCreationMode mode);

    static void RegisterClass(const char* module);

    // The content is counted by its size: NUL bytes and any byte values are kept as they are.
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_Script, "m_Script", kScriptMetaFlags);
    }

    // Replaces the content. Assigning the asset's own text does nothing; a borrowed text stays borrowed.
    void SetScriptText(const CoreString& text);
    const CoreString& GetScriptText() const { return m_Script; }

private:
    // Hidden in the inspector, and the bytes are shown as text.
    static constexpr uint32_t kScriptMetaFlags = 0x4000001;

    CoreString m_Script;
};
