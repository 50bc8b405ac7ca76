// Report for a full callback array (kept out of the header template).
#include "Runtime/Startup/FixedCallbackArray.h"

#include "Runtime/Logging/LogAssert.h"

const char* const kCallbackRegistrationFailedMessage = "Callback registration failed. Increase kMaxCallback.";

void ReportCallbackRegistrationFailed()
{
    ReportLogMessage(kCallbackRegistrationFailedMessage, kLogModeFatalError);
}
