// UTF16String: UTF-16 text as the managed runtime's strings hold it, either in a block of its own or borrowed
// from a managed string, for the GUI and text-mesh code that passes text to and from scripts.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Strings/ScriptingString.h"

class UTF16String
{
public:
    UTF16String() = default;
    // Empty text gives no block; illegal UTF-8 keeps its allocated block with length 0.
    explicit UTF16String(const char* utf8, MemoryLabel label = kMemUTF16String);
    UTF16String(const UTF16String& other, MemoryLabel label = kMemUTF16String);
    ~UTF16String();
    UTF16String& operator=(const UTF16String& other)
    {
        Assign(other);
        return *this;
    }

    // Every assignment frees an owned block first.
    void Assign(const UTF16String& other);
    void AssignUTF8(const char* utf8);
    // Converts into target under label UTF16String.
    static void AssignUTF8(const char* utf8, UTF16String& target);

    // Borrows a managed string's characters; the string must stay alive while this object refers to it.
    // (Defined in UTF16StringScripting.cpp with the scripting runtime's string services.)
    void AssignBorrowed(ScriptingStringPtr string);
    // A new managed string of the text; null when empty. (UTF16StringScripting.cpp.)
    ScriptingStringPtr ToScriptingString() const;

    const uint16_t* GetText() const { return m_Text; }
    int32_t GetLength() const { return m_Length; }
    bool OwnsText() const { return m_Owns; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    void FreeOwned();
    void CopyFrom(const UTF16String& other, MemoryLabel label);
    void ConvertFrom(const char* utf8, MemoryLabel label);

    uint16_t* m_Text = nullptr;
    int32_t m_Length = 0;
    bool m_Owns = false;
    MemoryLabel m_Label = kMemUTF16String;
};
