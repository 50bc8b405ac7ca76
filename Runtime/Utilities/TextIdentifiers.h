// Text identifiers: CRC-32 identifiers of names (property-name identifiers of the scripting API) and the text
// of enumeration values without a name.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/ScriptingString.h"

// CRC-32 of the characters up to the terminator; null gives 0.
uint32_t ComputeStringCRC32(const char* text);
// CRC-32 identifier of a managed string's text: over one byte per character when every unit is ASCII, else
// over its UTF-8 text, so ASCII names match ComputeStringCRC32. Null gives 0. (Defined in
// ManagedStringCRC32.cpp, which needs the scripting runtime's string services.)
uint32_t ComputeManagedStringCRC32(ScriptingStringPtr string);

// "UNKNOWN:<value>".
CoreString UnknownEnumValueToString(const int32_t* value);
