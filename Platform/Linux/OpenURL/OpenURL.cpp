#include "Runtime/Utilities/OpenURL.h"

#include "Platform/Linux/Launcher/Launcher.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kOpenURLCommand = "xdg-open";
const char* const kOpenURLOptionRefusedFormat = "OpenURL refused \"%s\": a URL cannot start with '-'";

CoreString GetOpenURLCommand()
{
    return CoreString(kOpenURLCommand);
}

bool OpenURL(const char* url)
{
    return OpenURLWithCommand(kOpenURLCommand, url);
}

bool OpenURLWithCommand(const char* command, const char* url)
{
    if (command == nullptr || url == nullptr)
        return false;
    // The URL is one argv entry (no shell), but the opener still parses its arguments: "-..." would be an
    // option of the opener rather than a URL.
    if (url[0] == '-')
    {
        ReportLogMessage(Format(kOpenURLOptionRefusedFormat, url).c_str(), kLogModeError, __FILE__, __LINE__);
        return false;
    }
    const char* arguments[] = {url};
    return SpawnDetachedProcess(command, arguments, 1);
}
