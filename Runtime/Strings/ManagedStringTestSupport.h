// Test helper: a stand-in for the scripting runtime's managed-string services (ScriptingString.h), for text
// tests that run without a runtime. It defines every function of that header, so a test program that
// includes it (in exactly one source file) never needs the runtime's own definitions.
#pragma once

#include <cstring>
#include <vector>

#include "Runtime/Strings/ScriptingString.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/UnicodeConversion.h"
#include "Runtime/Containers/dynamic_array.h"

// A stand-in managed string: its UTF-16 units.
struct ScriptingStringObject
{
    std::vector<uint16_t> units;
};

// Strings made by CreateManagedString, freed by ReleaseFakeManagedStrings.
inline std::vector<ScriptingStringObject*>& FakeManagedStrings()
{
    static std::vector<ScriptingStringObject*> strings;
    return strings;
}

inline void ReleaseFakeManagedStrings()
{
    for (ScriptingStringObject* string : FakeManagedStrings())
        delete string;
    FakeManagedStrings().clear();
}

ScriptingStringPtr CreateManagedString(const char* utf8)
{
    ScriptingStringObject* string = new ScriptingStringObject;
    dynamic_array<uint16_t> units(kMemTempAlloc);
    UTF8ToUTF16(utf8, static_cast<int>(std::strlen(utf8)), units);
    string->units.assign(units.begin(), units.end());
    FakeManagedStrings().push_back(string);
    return string;
}
const uint16_t* GetManagedStringChars(ScriptingStringPtr string)
{
    return string->units.data();
}
int32_t GetManagedStringLengthUnchecked(ScriptingStringPtr string)
{
    return static_cast<int32_t>(string->units.size());
}
int32_t GetManagedStringRefLength(ScriptingStringPtr string)
{
    return string != nullptr ? static_cast<int32_t>(string->units.size()) : 0;
}
const uint16_t* GetManagedStringRefChars(ScriptingStringPtr string)
{
    return string->units.data();
}
CoreString ManagedStringRefToUtf8(ScriptingStringPtr string)
{
    CoreString out;
    if (string != nullptr)
        UTF16ToUTF8(string->units.data(), static_cast<int>(string->units.size()), out);
    return out;
}
