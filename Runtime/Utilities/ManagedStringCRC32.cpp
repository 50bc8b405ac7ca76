// CRC-32 identifiers of managed strings. Kept apart from TextIdentifiers.cpp: it calls the scripting
// runtime's string services, which only programs with that runtime define.
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/TextUtilities.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/TextIdentifiers.h"

uint32_t ComputeManagedStringCRC32(ScriptingStringPtr string)
{
    if (string == nullptr)
        return 0;
    const uint16_t* units = GetManagedStringChars(string);
    const int32_t length = GetManagedStringRefLength(string);
    const uint32_t count = length > 0 ? static_cast<uint32_t>(length) : 0;
    if (IsUTF16ASCII(units, count))
    {
        // One byte per character, narrowed a block at a time.
        uint32_t running = CRC32Begin();
        char narrow[256];
        for (uint32_t done = 0; done < count;)
        {
            const uint32_t piece = count - done < sizeof(narrow) ? count - done : sizeof(narrow);
            UTF16ToASCIIUnchecked(narrow, units + done, piece);
            running = CRC32Update(running, narrow, piece);
            done += piece;
        }
        return CRC32Finalize(running);
    }
    const CoreString utf8 = ManagedStringRefToUtf8(string);
    return ComputeCRC32(utf8.data(), utf8.size());
}
