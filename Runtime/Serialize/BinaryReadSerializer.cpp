// Messages of the binary read back end.
#include "Runtime/Serialize/BinaryReadSerializer.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kSerializedCountTooLargeMessage =
    "Serialized data is corrupted: a stored count of %lld does not fit in the %llu bytes left";

void ReportSerializedCountTooLarge(int64_t count, uint64_t remaining)
{
    const CoreString message = Format(kSerializedCountTooLargeMessage, static_cast<long long>(count),
                                      static_cast<unsigned long long>(remaining));
    ReportLogMessage(message.c_str(), kLogModeError);
}
