#include "Platform/Linux/OpenURL/OpenURL.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

const char* const kOpenURLCommand = "xdg-open";

namespace
{
// Children are reaped without the player waiting on each one.
void ReapFinishedChildren()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0)
    {
    }
}
} // namespace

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
    ReapFinishedChildren();
    char* const argv[] = {const_cast<char*>(command), const_cast<char*>(url), nullptr};
    pid_t child = 0;
    return posix_spawnp(&child, command, nullptr, nullptr, argv, environ) == 0;
}
