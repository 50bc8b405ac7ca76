// Double fork: the intermediate child exits at once and is reaped here, so the program's process is adopted by
// init and never lingers as a zombie. Between fork and exec only async-signal-safe calls run (no engine log,
// no allocation, no lock taken in the parent), and the messages are formatted before forking.
#include "Platform/Linux/Launcher/Launcher.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Runtime/Logging/LogAssert.h"

const char* const kDesktopOpenerCommand = "xdg-open";
const char* const kLaunchApplicationFailedMessage = "LaunchApplication failed to launch ";
const char* const kLaunchExecFailedFormat = "Error: execv(%s): %s";

namespace
{
const int kExecFailedStatus = 127;

void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0)
    {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void CloseInheritedDescriptors()
{
    // Locks, log files and sockets of the player stay with the player.
    if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0)
        return;
    const long limit = sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (limit > 0 ? limit : 1024); ++fd)
        close(static_cast<int>(fd));
}

// The exec failure of a waited-for child, formatted without allocating: "%s" takes the next of path and error
// text, "%i" the error number; anything else is copied.
[[noreturn]] void ReportExecFailureAndExit(int fd, const char* format, const char* path, int error)
{
    const char* description = strerrordesc_np(error);
    const char* texts[2] = {path, description != nullptr ? description : ""};
    int nextText = 0;
    for (const char* at = format; *at != '\0'; ++at)
    {
        if (at[0] == '%' && at[1] == 's' && nextText < 2)
        {
            WriteAll(fd, texts[nextText], std::strlen(texts[nextText]));
            ++nextText, ++at;
        }
        else if (at[0] == '%' && at[1] == 'i')
        {
            char digits[16];
            int length = 0;
            unsigned value = static_cast<unsigned>(error < 0 ? -error : error);
            do
                digits[sizeof(digits) - 1 - length++] = static_cast<char>('0' + value % 10);
            while ((value /= 10) != 0 && length < 15);
            if (error < 0)
                digits[sizeof(digits) - 1 - length++] = '-';
            WriteAll(fd, digits + sizeof(digits) - length, static_cast<size_t>(length));
            ++at;
        }
        else
            WriteAll(fd, at, 1);
    }
    _exit(1);
}

[[noreturn]] void RunInGrandchild(const char* application, char* const* argv, const char* failurePrefix)
{
    execvp(application, argv);
    const int error = errno;
    // strerrordesc_np reads a constant table: no locale, no allocation.
    const char* description = strerrordesc_np(error);
    WriteAll(2, failurePrefix, std::strlen(failurePrefix));
    if (description != nullptr)
        WriteAll(2, description, std::strlen(description));
    WriteAll(2, "\n", 1);
    _exit(kExecFailedStatus);
}
} // namespace

bool SpawnDetachedProcess(const char* application, const char* const* arguments, int argumentCount)
{
    if (application == nullptr || argumentCount < 0 || (argumentCount > 0 && arguments == nullptr))
        return false;
    std::vector<char*> argv;
    argv.reserve(static_cast<size_t>(argumentCount) + 2);
    argv.push_back(const_cast<char*>(application));
    for (int i = 0; i < argumentCount; ++i)
        argv.push_back(const_cast<char*>(arguments[i] != nullptr ? arguments[i] : ""));
    argv.push_back(nullptr);
    // "Error: execv(<application>): " ready before the fork; the child appends the system's text.
    std::vector<char> failurePrefix(std::strlen(kLaunchExecFailedFormat) + std::strlen(application) + 1);
    {
        const char* placeholder = std::strstr(kLaunchExecFailedFormat, "%s");
        const size_t head = static_cast<size_t>(placeholder - kLaunchExecFailedFormat);
        std::memcpy(failurePrefix.data(), kLaunchExecFailedFormat, head);
        std::memcpy(failurePrefix.data() + head, application, std::strlen(application));
        std::strcpy(failurePrefix.data() + head + std::strlen(application), "): ");
    }

    const pid_t child = fork();
    if (child < 0)
    {
        CoreString message(kLaunchApplicationFailedMessage);
        message.append(application);
        ErrorString(message.c_str());
        return false;
    }
    if (child == 0)
    {
        CloseInheritedDescriptors();
        const pid_t grandchild = fork();
        if (grandchild == 0)
            RunInGrandchild(application, argv.data(), failurePrefix.data());
        _exit(grandchild < 0 ? kExecFailedStatus : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        CoreString message(kLaunchApplicationFailedMessage);
        message.append(application);
        ErrorString(message.c_str());
        return false;
    }
    return true;
}

int RunProcessAndWait(const char* application, const char* const* arguments, int argumentCount)
{
    if (application == nullptr || argumentCount < 0 || (argumentCount > 0 && arguments == nullptr))
        return -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(application));
    for (int i = 0; i < argumentCount; ++i)
        argv.push_back(const_cast<char*>(arguments[i] != nullptr ? arguments[i] : ""));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        CloseInheritedDescriptors();
        execvp(application, argv.data());
        _exit(kExecFailedStatus);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool LaunchApplication(const CoreString& application, const dynamic_array<CoreString>& arguments)
{
    std::vector<const char*> pointers;
    pointers.reserve(arguments.size());
    for (const CoreString& argument : arguments)
        pointers.push_back(argument.c_str());
    return SpawnDetachedProcess(application.c_str(), pointers.data(), static_cast<int>(pointers.size()));
}

bool LaunchApplication(const CoreString& application, const dynamic_array<CoreString>& arguments, bool quoteArgs,
                       bool waitForExit)
{
    (void)quoteArgs;
    if (!waitForExit)
        return LaunchApplication(application, arguments);
    std::vector<const char*> pointers;
    pointers.reserve(arguments.size());
    for (const CoreString& argument : arguments)
        pointers.push_back(argument.c_str());
    const int status = RunProcessAndWait(application.c_str(), pointers.data(), static_cast<int>(pointers.size()));
    if (status < 0 || status == kExecFailedStatus)
    {
        CoreString message(kLaunchApplicationFailedMessage);
        message.append(application.c_str());
        ErrorString(message.c_str());
        return false;
    }
    return true;
}

bool LaunchApplication(const CoreString& argument, const CoreString& application)
{
    dynamic_array<CoreString> arguments;
    arguments.push_back(argument);
    return LaunchApplication(application, arguments);
}

bool OpenWithDefaultApplication(const CoreString& path)
{
    const char* arguments[] = {path.c_str()};
    return SpawnDetachedProcess(kDesktopOpenerCommand, arguments, 1);
}

bool OpenWithDesktop(const CoreString& path)
{
    return OpenWithDefaultApplication(path);
}

pid_t SpawnProcessWithOutput(const char* path, char* const* argv, int outputFd, const char* execFailureFormat)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    // Between fork and exec only async-signal-safe calls: the parent may hold any lock.
    if (dup2(outputFd, 1) < 0 || dup2(outputFd, 2) < 0)
        _exit(1);
    CloseInheritedDescriptors();
    execv(path, argv);
    ReportExecFailureAndExit(1, execFailureFormat != nullptr ? execFailureFormat : "", path, errno);
}
