// The key-name table, built once from the fixed rules of the code ranges, and its reverse lookup.
#include "Runtime/Input/KeyNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
struct NamedRange
{
    int first;
    const char* const* names;
    int count;
};

const char* const kNavigationNames[] = {"enter", "equals", "up",        "down",     "right",
                                        "left",  "insert", "home",      "end",      "page up",
                                        "page down"};
const char* const kModifierNames[] = {"numlock",    "caps lock",    "scroll lock", "right shift", "left shift",
                                      "right ctrl", "left ctrl",    "right alt",   "left alt",    "right cmd",
                                      "left cmd",   "left super",   "right super", "alt gr",      "compose",
                                      "help",       "print screen", "sys req",     "break",       "menu",
                                      "power",      "euro",         "undo"};

struct KeyNameTable
{
    static constexpr int kNameCapacity = 24;
    char names[kKeyCodeCount][kNameCapacity] = {};
    // Codes with a name, sorted by name, for the reverse lookup.
    int sorted[kKeyCodeCount] = {};
    int sortedCount = 0;

    void Put(int code, const char* text) { std::snprintf(names[code], kNameCapacity, "%s", text); }

    KeyNameTable()
    {
        Put(8, "backspace"), Put(9, "tab"), Put(12, "clear"), Put(13, "return"), Put(19, "pause");
        Put(27, "escape"), Put(32, "space"), Put(127, "delete");
        for (int code = 33; code <= 64; ++code)
            names[code][0] = code == 37 ? '\0' : static_cast<char>(code);
        for (int code = 91; code <= 122; ++code)
            names[code][0] = static_cast<char>(code); // "[" to "`", then "a" to "z"
        for (int n = 0; n < 96; ++n)
            std::snprintf(names[160 + n], kNameCapacity, "world %d", n);
        for (int n = 0; n < 10; ++n)
            std::snprintf(names[256 + n], kNameCapacity, "[%d]", n);
        Put(266, "[.]"), Put(267, "[/]"), Put(268, "[*]"), Put(269, "[-]"), Put(270, "[+]");
        for (int i = 0; i < static_cast<int>(std::size(kNavigationNames)); ++i)
            Put(271 + i, kNavigationNames[i]);
        for (int n = 1; n <= 15; ++n)
            std::snprintf(names[281 + n], kNameCapacity, "f%d", n);
        for (int i = 0; i < static_cast<int>(std::size(kModifierNames)); ++i)
            Put(300 + i, kModifierNames[i]);
        for (int n = 0; n < kMouseButtonKeyCodeCount; ++n)
            std::snprintf(names[kFirstMouseButtonKeyCode + n], kNameCapacity, "mouse %d", n);
        for (int button = 0; button < 20; ++button)
            std::snprintf(names[kFirstJoystickButtonKeyCode + button], kNameCapacity, "joystick button %d", button);
        for (int joystick = 1; joystick <= 16; ++joystick)
        {
            for (int button = 0; button < 20; ++button)
                std::snprintf(names[350 + 20 * (joystick - 1) + button], kNameCapacity, "joystick %d button %d",
                              joystick, button);
        }
        for (int code = 0; code < kKeyCodeCount; ++code)
        {
            if (names[code][0] != '\0')
                sorted[sortedCount++] = code;
        }
        std::sort(sorted, sorted + sortedCount,
                  [this](int a, int b) { return std::strcmp(names[a], names[b]) < 0; });
    }
};

const KeyNameTable& GetKeyNameTable()
{
    static const KeyNameTable s_Table;
    return s_Table;
}
} // namespace

CoreString KeyCodeToName(int code)
{
    if (code < 0 || code >= kKeyCodeCount)
        return CoreString();
    return CoreString(GetKeyNameTable().names[code]);
}

int KeyNameToCode(const CoreStringView& name)
{
    if (name.empty() || name.size() >= KeyNameTable::kNameCapacity)
        return 0;
    char text[KeyNameTable::kNameCapacity] = {};
    std::memcpy(text, name.data(), name.size());
    const KeyNameTable& table = GetKeyNameTable();
    const int* end = table.sorted + table.sortedCount;
    const int* found = std::lower_bound(table.sorted, end, text,
                                        [&](int code, const char* key) { return std::strcmp(table.names[code], key) < 0; });
    // An embedded NUL makes the text shorter than the name asked for: no key has it.
    if (found == end || std::strlen(text) != name.size() || std::strcmp(table.names[*found], text) != 0)
        return 0;
    return *found;
}

CoreString JoystickButtonName(int joystick, int button)
{
    char text[100];
    if (joystick == 0)
        std::snprintf(text, sizeof(text), "joystick button %d", button);
    else
        std::snprintf(text, sizeof(text), "joystick %d button %d", joystick, button);
    return CoreString(text);
}

int JoystickButtonKeyCode(int joystick, int button)
{
    const CoreString name = JoystickButtonName(joystick, button);
    return KeyNameToCode(name);
}
