#include "Runtime/Shaders/ManagedStringToPropertyID.h"

#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/TextUtilities.h"

int32_t ManagedStringToPropertyID(ScriptingStringPtr name)
{
    const ScriptingRuntimeServices* runtime = GetScriptingRuntimeServices();
    if (name == nullptr || runtime == nullptr)
        return -1;
    // PropertyNameToID, not SetName on a local: a name set before the registry starts would be queued with
    // pointers to this frame.
    const int32_t length = runtime->stringLength(name);
    if (length <= 255)
    {
        char buffer[256];
        if (UTF16ToASCII(buffer, runtime->stringChars(name), static_cast<uint32_t>(length)))
        {
            buffer[length] = '\0';
            return PropertyNameToID(buffer);
        }
    }
    const CoreString utf8 = runtime->stringToUtf8(name);
    return PropertyNameToID(utf8.c_str());
}
