#include "Runtime/Threads/DebuggingHooks.h"

#include <atomic>
#include <unistd.h>

#include "Runtime/Logging/LogFile.h"
#include "Runtime/Strings/CoreString.h"

namespace
{
std::atomic<DefaultApplicationOpener> s_Opener{nullptr};

CoreString MakeAbsolute(const char* path)
{
    CoreString result(kMemString);
    if (path == nullptr || path[0] == '\0' || path[0] == '/')
    {
        result.assign(path != nullptr ? path : "");
        return result;
    }
    char folder[4096];
    if (getcwd(folder, sizeof(folder)) != nullptr)
    {
        result.assign(folder);
        if (result.empty() || result.c_str()[result.size() - 1] != '/')
            result.append("/");
    }
    result.append(path);
    return result;
}
} // namespace

void DebuggerBreakHook(const char*, const char*, int)
{
}

bool IsNativeDebuggerAttached()
{
    return false;
}

void SetDefaultApplicationOpener(DefaultApplicationOpener opener)
{
    s_Opener.store(opener, std::memory_order_release);
}

void OpenConsoleFile()
{
    const CoreString path = MakeAbsolute(GetLogFilePath());
    if (DefaultApplicationOpener opener = s_Opener.load(std::memory_order_acquire))
        opener(path);
}
