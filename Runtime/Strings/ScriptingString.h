// Managed strings of the scripting runtime, as the core's text code uses them. Declarations only: the scripting
// runtime defines these functions; until it exists, code that calls them is kept in translation units of its
// own so that only programs using managed strings need a definition.
#pragma once

#include <cstdint>

class CoreString;

// A managed string object (UTF-16 characters); null is the null reference.
struct ScriptingStringObject;
typedef ScriptingStringObject* ScriptingStringPtr;

// A new managed string holding the UTF-8 text converted to UTF-16.
ScriptingStringPtr CreateManagedString(const char* utf8);
// The string's UTF-16 characters (not terminated), valid while the string lives.
const uint16_t* GetManagedStringChars(ScriptingStringPtr string);
// The number of UTF-16 units; the string must not be null.
int32_t GetManagedStringLengthUnchecked(ScriptingStringPtr string);
// The string's text converted to UTF-8 (label String).
CoreString ManagedStringRefToUtf8(ScriptingStringPtr string);
// The number of UTF-16 units of a (non-null) reference.
int32_t GetManagedStringRefLength(ScriptingStringPtr string);
