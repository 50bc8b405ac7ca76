#include "Platform/Linux/OpenURL/OpenURL.h"

#include "Platform/Linux/Launcher/Launcher.h"

const char* const kOpenURLCommand = "xdg-open";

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
    const char* arguments[] = {url};
    return SpawnDetachedProcess(command, arguments, 1);
}
