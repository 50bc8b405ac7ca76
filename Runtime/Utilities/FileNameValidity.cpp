#include "Runtime/Utilities/FileNameValidity.h"

#include <cstdio>

#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
const char kInvalidFileNameChars[] = "/?<>\\:*|\"";
const char kUrlAllowedChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";

bool IsReservedDeviceStem(const char* name, size_t stemLength)
{
    // Compared byte for byte in lower case only: "CON.txt" is accepted.
    if (stemLength == 3)
        return std::strncmp(name, "con", 3) == 0 || std::strncmp(name, "nul", 3) == 0 ||
               std::strncmp(name, "prn", 3) == 0;
    if (stemLength == 4)
        return (std::strncmp(name, "com", 3) == 0 || std::strncmp(name, "lpt", 3) == 0) && name[3] >= '0' &&
               name[3] <= '9';
    return false;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

void AppendLowered(CoreString& out, const char* text, size_t length)
{
    const uint32_t start = out.size();
    out.append(text, length);
    char* data = out.data();
    for (uint32_t i = start; i < out.size(); ++i)
    {
        data[i] = ToLowerAscii(data[i]);
    }
}

void AppendEscape(CoreString& out, unsigned char byte)
{
    out.append(Format("_%02x", static_cast<unsigned>(byte)));
}
} // namespace

const char* GetInvalidFileNameChars() { return kInvalidFileNameChars; }

bool IsValidFileNameChar(char c) { return c == '\0' || std::strchr(kInvalidFileNameChars, c) == nullptr; }

FileNameValidity ValidateFileName(const CoreString& name)
{
    const char* text = name.data();
    const uint32_t size = name.size();
    for (uint32_t i = 0; i < size; ++i)
    {
        if (text[i] == '/' || text[i] == '\\')
            return kFileNameInvalidName;
    }
    if (size != 0)
    {
        const size_t dot = name.find('.');
        if (dot != CoreString::npos && IsReservedDeviceStem(text, dot))
            return kFileNameInvalidName;
        if (text[size - 1] == ' ' || text[size - 1] == '.')
            return kFileNameInvalidName;
        if (text[0] == ' ')
            return kFileNameInvalidCharacter;
    }
    for (uint32_t i = 0; i < size; ++i)
    {
        if (!IsValidFileNameChar(text[i]))
            return kFileNameInvalidCharacter;
    }
    return kFileNameValid;
}

CoreString MakeValidFileName(const CoreString& name)
{
    CoreString result(name);
    uint32_t blanks = 0;
    while (blanks < result.size() && result[blanks] == ' ')
        ++blanks;
    if (blanks != 0)
        result.erase(0, blanks);
    if (result.empty())
        return result;
    char* data = result.data();
    const uint32_t size = result.size();
    if (data[size - 1] == ' ' || data[size - 1] == '.')
        data[size - 1] = '_';
    for (uint32_t i = 0; i < size; ++i)
    {
        if (!IsValidFileNameChar(data[i]))
            data[i] = '_';
    }
    if (ValidateFileName(result) != kFileNameValid)
        return CoreString(kMemString);
    return result;
}

CoreString MakeFileNameFromUrl(const CoreString& url)
{
    CoreString result(kMemString);
    const char* text = url.data();
    const size_t size = url.size();
    size_t pos = 0;
    while (pos < size)
    {
        size_t p = pos;
        while (p < size && std::memchr(kUrlAllowedChars, text[p], sizeof(kUrlAllowedChars) - 1) != nullptr)
            ++p;
        if (p > pos)
            AppendLowered(result, text + pos, p - pos);
        if (p == size)
            return result;

        const char c = text[p];
        if (c == '%' && p + 2 < size)
        {
            unsigned char byte = static_cast<unsigned char>(HexDigitValue(text[p + 1]) * 16 + HexDigitValue(text[p + 2]));
            byte = static_cast<unsigned char>(ToLowerAscii(static_cast<char>(byte)));
            if (byte == ' ' || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z'))
                result.push_back(static_cast<char>(byte));
            else if (byte == '/')
                result.push_back('-');
            else
                AppendEscape(result, byte);
            pos = p + 3;
        }
        else if (c == '?')
        {
            return result;
        }
        else if (c == '/')
        {
            while (p < size && text[p] == '/')
                ++p;
            result.push_back('-');
            pos = p;
        }
        else
        {
            AppendEscape(result, static_cast<unsigned char>(c));
            pos = p + 1;
        }
    }
    return result;
}

CoreString UnescapeFileName(const CoreString& text)
{
    CoreString result(kMemString);
    const char* data = text.data();
    const size_t size = text.size();
    size_t pos = 0;
    while (pos < size)
    {
        const void* found = std::memchr(data + pos, '_', size - pos);
        if (found == nullptr)
        {
            result.append(data + pos, size - pos);
            return result;
        }
        const size_t underscore = static_cast<size_t>(static_cast<const char*>(found) - data);
        if (underscore > pos)
            result.append(data + pos, underscore - pos);
        // The '_' and at most two characters after it, scanned as "_%x" into a value that starts as a blank.
        char escape[4] = {};
        const size_t available = size - underscore < 3 ? size - underscore : 3;
        std::memcpy(escape, data + underscore, available);
        unsigned int value = 32;
        std::sscanf(escape, "_%x", &value);
        result.push_back(static_cast<char>(value & 0xFF));
        pos = underscore + 3;
    }
    return result;
}
