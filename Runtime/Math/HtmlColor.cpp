// HTML colour names and hexadecimal forms.
#include "Runtime/Math/HtmlColor.h"

#include <cstddef>

namespace
{
struct NamedColor
{
    const char* name;
    Color32 color;
};

// Tried in this order; "gray" is deliberately absent.
const NamedColor kNamedColors[] = {
    {"red", Color32(255, 0, 0, 255)},         {"cyan", Color32(0, 255, 255, 255)},
    {"blue", Color32(0, 0, 255, 255)},        {"darkblue", Color32(0, 0, 160, 255)},
    {"lightblue", Color32(173, 216, 230, 255)}, {"purple", Color32(128, 0, 128, 255)},
    {"yellow", Color32(255, 255, 0, 255)},    {"lime", Color32(0, 255, 0, 255)},
    {"fuchsia", Color32(255, 0, 255, 255)},   {"white", Color32(255, 255, 255, 255)},
    {"silver", Color32(192, 192, 192, 255)},  {"grey", Color32(128, 128, 128, 255)},
    {"black", Color32(0, 0, 0, 255)},         {"orange", Color32(255, 165, 0, 255)},
    {"brown", Color32(165, 42, 42, 255)},     {"maroon", Color32(128, 0, 0, 255)},
    {"green", Color32(0, 128, 0, 255)},       {"olive", Color32(128, 128, 0, 255)},
    {"navy", Color32(0, 0, 128, 255)},        {"teal", Color32(0, 128, 128, 255)},
    {"aqua", Color32(0, 255, 255, 255)},      {"magenta", Color32(255, 0, 255, 255)},
};

char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The whole text must equal the name with A-Z folded to a-z.
bool EqualsIgnoreCaseAscii(std::string_view text, const char* name)
{
    size_t i = 0;
    for (; i < text.size(); ++i)
    {
        if (name[i] == '\0' || ToLowerAscii(text[i]) != ToLowerAscii(name[i]))
            return false;
    }
    return name[i] == '\0';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool ParseHtmlColor(std::string_view text, Color32& out)
{
    out = Color32(255, 255, 255, 255);
    if (text.empty() || text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (EqualsIgnoreCaseAscii(text, named.name))
            {
                out = named.color;
                return true;
            }
        }
        return false;
    }
    if (text.size() > 9)
        return false;
    int digits[8];
    const size_t count = text.size() - 1;
    for (size_t i = 0; i < count; ++i)
    {
        digits[i] = HexValue(text[i + 1]);
        if (digits[i] < 0)
            return false;
    }
    uint8_t bytes[4] = {255, 255, 255, 255};
    if (count == 3 || count == 4)
    {
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(digits[i] * 17); // the digit doubled: #1a2 reads as #11aa22
    }
    else if (count == 6 || count == 8)
    {
        for (size_t i = 0; i < count / 2; ++i)
            bytes[i] = static_cast<uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    else
        return false;
    out = Color32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}
