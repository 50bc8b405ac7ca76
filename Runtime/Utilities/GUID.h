// GUID: the 128-bit identifier (four 32-bit words) that serialized data stores and the engine generates at
// random, with its 32-digit text form (each word's nibbles least significant first) and the dashed form.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    // Overwrites all four words with a new random version-4 value from the kernel's random source.
    void Init();
    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }

    bool operator==(const GUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] &&
               data[3] == other.data[3];
    }
    bool operator!=(const GUID& other) const { return !(*this == other); }
    // The order of the 32-character texts, not of the words.
    bool operator<(const GUID& other) const;

    // Stored as four "unsigned int" fields "data[0]" .. "data[3]".
    static const char* GetTypeString() { return "GUID"; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(data[0], "data[0]");
        serializer.Transfer(data[1], "data[1]");
        serializer.Transfer(data[2], "data[2]");
        serializer.Transfer(data[3], "data[3]");
    }
};

static_assert(sizeof(GUID) == 16, "GUID is four 32-bit words");

GUID GenerateGUID();
// The 32 lower-case digits, under label String.
CoreString GUIDToString(const GUID& guid);
// Writes the 32 digits to out[0..31]; no terminator, nothing else.
void GUIDToString(const GUID& guid, char* out);
// 8-4-4-4-12 digits joined by '-'.
CoreString GUIDToDashedString(const GUID& guid);
// The GUID a 32-digit text denotes (either letter case); the null GUID for any other length or a
// character that is not a hexadecimal digit.
GUID StringToGUID(const CoreString& text);
GUID StringToGUID(const char* text);
GUID StringToGUID(const char* text, size_t length);
