// The managed-string services the core's text code declares (ScriptingString.h). They sit in a translation
// unit of their own so that a program which supplies its own definitions (the text tests run without a
// runtime) never pulls this object in through the rest of the scripting API.
#include "Runtime/Strings/ScriptingString.h"

#include <cstring>

#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/CoreString.h"

ScriptingStringPtr CreateManagedString(const char* utf8)
{
    return MonoCreateString(utf8);
}

int32_t GetManagedStringLengthUnchecked(ScriptingStringPtr string)
{
    int32_t length;
    std::memcpy(&length, reinterpret_cast<const char*>(string) + GetManagedLayouts().stringLengthOffset, sizeof length);
    return length;
}

const uint16_t* GetManagedStringChars(ScriptingStringPtr string)
{
    return reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(string) +
                                             GetManagedLayouts().stringCharsOffset);
}

int32_t GetManagedStringRefLength(ScriptingStringPtr string)
{
    return string != nullptr ? GetManagedStringLengthUnchecked(string) : 0;
}

const uint16_t* GetManagedStringRefChars(ScriptingStringPtr string)
{
    return GetManagedStringChars(string);
}

CoreString ManagedStringRefToUtf8(ScriptingStringPtr string)
{
    return MonoStringToUtf8Logged(string);
}
