// Managed strings as the core's text code uses them (UTF16String, the text identifiers). Defined by the
// scripting runtime (ScriptingApi.cpp); only programs that link it may call these.
#pragma once

#include <cstdint>

class CoreString;
// The scripting runtime's string record (Runtime/Mono/ManagedHandles.h); text code only holds pointers to it.
struct ScriptingStringObject;

// A managed string object (UTF-16 characters); null is the null reference.
typedef ScriptingStringObject* ScriptingStringPtr;

// A new managed string holding the UTF-8 text converted to UTF-16 (the shared empty string for "").
ScriptingStringPtr CreateManagedString(const char* utf8);
// The string's UTF-16 characters (not terminated), valid while the string lives.
const uint16_t* GetManagedStringChars(ScriptingStringPtr string);
// The number of UTF-16 units; the string must not be null.
int32_t GetManagedStringLengthUnchecked(ScriptingStringPtr string);
// The string's text converted to UTF-8 (label String); the conversion of every internal-call string
// argument: empty for null, an error report and empty for text the runtime cannot convert.
CoreString ManagedStringRefToUtf8(ScriptingStringPtr string);
// The number of UTF-16 units; 0 for null.
int32_t GetManagedStringRefLength(ScriptingStringPtr string);
// The address of the UTF-16 characters; the string must not be null.
const uint16_t* GetManagedStringRefChars(ScriptingStringPtr string);
