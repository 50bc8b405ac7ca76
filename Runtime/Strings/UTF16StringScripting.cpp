// UTF16String's exchange with managed strings. Kept apart from UTF16String.cpp: it calls the scripting
// runtime's string services, which only programs with that runtime define.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Strings/UTF16String.h"
#include "Runtime/Strings/UnicodeConversion.h"

#include <cstring>

void UTF16String::AssignBorrowed(ScriptingStringPtr string)
{
    FreeOwned();
    if (string == nullptr)
        return;
    const int32_t length = GetManagedStringLengthUnchecked(string);
    if (length <= 0)
        return;
    // Borrowed text is never written: the cast only fits the shared field.
    m_Text = const_cast<uint16_t*>(GetManagedStringChars(string));
    m_Length = length;
    m_Owns = false;
}

ScriptingStringPtr UTF16String::ToScriptingString() const
{
    if (m_Length <= 0 || m_Text == nullptr)
        return nullptr;
    const size_t bytes = 4 * static_cast<size_t>(m_Length);
    // Room for the UTF-8 bytes and the terminator.
    char* buffer = static_cast<char*>(MallocWithLabel(bytes + 1, 16, kMemTempAlloc));
    if (buffer == nullptr)
        return nullptr;
    std::memset(buffer, 0, bytes + 1);
    int written = 0;
    UTF16ToUTF8(m_Text, m_Length, buffer, &written);
    buffer[written] = '\0';
    ScriptingStringPtr result = CreateManagedString(buffer);
    FreeWithLabel(buffer, kMemTempAlloc);
    return result;
}
