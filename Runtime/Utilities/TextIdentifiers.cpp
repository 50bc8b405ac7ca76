// CRC-32 identifiers of C strings and the text of unnamed enumeration values.
#include "Runtime/Utilities/TextIdentifiers.h"

#include <cstring>

#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/CRC32.h"

uint32_t ComputeStringCRC32(const char* text)
{
    if (text == nullptr)
        return 0;
    return ComputeCRC32(text, std::strlen(text));
}

CoreString UnknownEnumValueToString(const int32_t* value)
{
    return Format("UNKNOWN:%i", *value);
}
