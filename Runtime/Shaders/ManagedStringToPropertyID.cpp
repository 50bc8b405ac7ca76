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
    FastPropertyName property;
    const int32_t length = runtime->stringLength(name);
    if (length <= 255)
    {
        char buffer[256];
        if (UTF16ToASCII(buffer, runtime->stringChars(name), static_cast<uint32_t>(length)))
        {
            buffer[length] = '\0';
            property.SetName(buffer);
            return property.index;
        }
    }
    const CoreString utf8 = runtime->stringToUtf8(name);
    property.SetName(utf8.c_str());
    return property.index;
}
