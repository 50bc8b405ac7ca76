#include "Platform/Linux/SystemInfo/BoundedInput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace
{
int64_t MonotonicMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits for the child until the deadline (it may have closed its output and gone on running), then kills it.
// False when it had to be killed.
bool WaitForChild(pid_t pid, int64_t deadline, int* status)
{
    for (;;)
    {
        const pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 && errno != EINTR)
            return false;
        if (MonotonicMilliseconds() >= deadline)
            break;
        const timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, status, 0) < 0 && errno == EINTR)
    {
    }
    return false;
}
} // namespace

bool ReadFileBounded(const char* path, size_t maxBytes, CoreString& out, bool* truncated)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    CoreString text(kMemString);
    char chunk[4096];
    bool more = false;
    bool failed = false;
    for (;;)
    {
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        const size_t room = maxBytes - text.size();
        if (size_t(got) > room)
        {
            text.append(chunk, room);
            more = true;
            break;
        }
        text.append(chunk, size_t(got));
    }
    close(fd);
    if (failed)
        return false;
    out = text;
    if (truncated != nullptr)
        *truncated = more;
    return true;
}

bool RunProgramForOutput(const char* path, const char* const* argv, size_t maxBytes, int timeoutMilliseconds,
                         CoreString& out)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0)
    {
        close(pipeEnds[0]);
        return false;
    }

    CoreString text(kMemString);
    bool complete = false;
    const int64_t deadline = MonotonicMilliseconds() + timeoutMilliseconds;
    for (;;)
    {
        const int64_t left = deadline - MonotonicMilliseconds();
        if (left <= 0)
            break;
        pollfd reader = {pipeEnds[0], POLLIN, 0};
        const int ready = poll(&reader, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char chunk[256];
        const ssize_t got = read(pipeEnds[0], chunk, sizeof(chunk));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            break;
        if (got == 0)
        {
            complete = true;
            break;
        }
        if (size_t(got) > maxBytes - text.size())
            break;
        text.append(chunk, size_t(got));
    }
    close(pipeEnds[0]);
    // A program that talks too much or too long is stopped rather than waited for.
    if (!complete)
        kill(pid, SIGKILL);
    int status = 0;
    const bool exited = WaitForChild(pid, complete ? deadline : 0, &status);
    if (!complete || !exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    out = text;
    return true;
}
