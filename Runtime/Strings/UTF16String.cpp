// UTF16String storage: own blocks are allocated under the object's label and converted from UTF-8.
#include "Runtime/Strings/UTF16String.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Strings/UnicodeConversion.h"

UTF16String::UTF16String(const char* utf8, MemoryLabel label) : m_Label(label)
{
    ConvertFrom(utf8, label);
}

UTF16String::UTF16String(const UTF16String& other, MemoryLabel label) : m_Label(label)
{
    CopyFrom(other, label);
}

UTF16String::~UTF16String()
{
    FreeOwned();
}

void UTF16String::FreeOwned()
{
    if (m_Owns && m_Text != nullptr)
        FreeWithLabel(m_Text, m_Label);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}

void UTF16String::CopyFrom(const UTF16String& other, MemoryLabel label)
{
    if (other.m_Length <= 0 || other.m_Text == nullptr)
        return;
    const size_t bytes = static_cast<size_t>(other.m_Length) * sizeof(uint16_t);
    m_Text = static_cast<uint16_t*>(MallocWithLabel(bytes, 16, label));
    if (m_Text == nullptr)
        return;
    std::memcpy(m_Text, other.m_Text, bytes);
    m_Length = other.m_Length;
    m_Owns = true;
}

void UTF16String::ConvertFrom(const char* utf8, MemoryLabel label)
{
    const size_t length = utf8 != nullptr ? std::strlen(utf8) : 0;
    if (length == 0 || length > 0x7FFFFFFF)
        return;
    m_Text = static_cast<uint16_t*>(MallocWithLabel(length * sizeof(uint16_t), 16, label));
    if (m_Text == nullptr)
        return;
    m_Owns = true;
    int written = 0;
    UTF8ToUTF16(utf8, static_cast<int>(length), m_Text, &written);
    m_Length = written;
}

void UTF16String::Assign(const UTF16String& other)
{
    if (this == &other)
        return;
    FreeOwned();
    CopyFrom(other, m_Label);
}

void UTF16String::AssignUTF8(const char* utf8)
{
    FreeOwned();
    ConvertFrom(utf8, m_Label);
}

void UTF16String::AssignUTF8(const char* utf8, UTF16String& target)
{
    target.FreeOwned();
    target.m_Label = kMemUTF16String;
    target.ConvertFrom(utf8, kMemUTF16String);
}
