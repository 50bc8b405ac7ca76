#include "Runtime/Network/Ping.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Threads/Thread.h"

const char* const kPingToolPath = "/bin/ping";
const char* const kPingPipeCreateFailedFormat = "Error creating pipe! (%s, %i)";
const char* const kPingPipeNonBlockingFailedFormat = "Unable to set non-blocking pipe! (%s, %i)";
const char* const kPingForkFailedFormat = "Error forking process! (%s, %i)";
const char* const kPingSpawnFailedFormat = "Error spawning child process '%s'! (%s, %i)";
const char* const kPingParseFailedFormat = "Error parsing ping output!\n%s";

namespace
{
const double kDefaultPollInterval = 0.5;
const int kFirstPollCount = 10;
const int kLastPollCount = -2;
const size_t kReadChunk = 256;
// The tool prints a few hundred bytes; anything beyond this is not kept.
const size_t kMaximumOutput = 64 * 1024;

struct PingSettings
{
    Mutex lock;
    CoreString toolPath{kPingToolPath};
    double pollInterval = kDefaultPollInterval;
};
PingSettings& Settings()
{
    static PingSettings s_Settings;
    return s_Settings;
}
std::atomic<PingProcessSpawner> s_Spawner{nullptr};

void ReportSystemError(const char* format)
{
    const int error = errno;
    ErrorString(FormatString(format, std::strerror(error), error).c_str());
}

// Up to 256 bytes that the pipe has now; false at its end or on an error other than "nothing yet".
bool ReadAvailable(int fd, CoreString& output)
{
    char chunk[kReadChunk];
    const ssize_t got = read(fd, chunk, sizeof(chunk));
    if (got <= 0)
        return false;
    if (output.size() < kMaximumOutput)
        output.append(chunk, static_cast<size_t>(got));
    return true;
}

// The milliseconds of the summary's " = min/avg/..." line: the number after the last " = ", truncated.
bool ParsePingTime(const CoreString& output, int32_t& time)
{
    if (output.size() <= 2)
        return false;
    const char* text = output.c_str();
    for (size_t at = output.size() - 3;; --at)
    {
        if (std::strncmp(text + at, " = ", 3) == 0)
        {
            float value = 0.0f;
            // The tool's text is not trusted: "inf", "nan" or a huge number has no int32 value.
            if (std::sscanf(text + at, "%*s%f", &value) != 1 || !(value >= 0.0f && value < 2147483520.0f))
                return false;
            time = static_cast<int32_t>(value);
            return true;
        }
        if (at == 0)
            return false;
    }
}

void Measure(Ping& ping)
{
    // The script's text as one argument of at most 255 characters.
    char address[256];
    {
        const CoreString text = ping.GetAddress();
        std::snprintf(address, sizeof(address), "%s", text.c_str());
    }
    ping.SetTime(-1);
    // An address that starts with '-' would reach the tool as an option: never run.
    if (address[0] == '-')
        return;

    CoreString toolPath;
    double pollInterval;
    {
        Mutex::AutoLock lock(Settings().lock);
        toolPath = Settings().toolPath;
        pollInterval = Settings().pollInterval;
    }
    PingProcessSpawner spawner = s_Spawner.load(std::memory_order_acquire);
    if (spawner == nullptr)
        return;

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
    {
        ReportSystemError(kPingPipeCreateFailedFormat);
        return;
    }
    if (fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK) != 0 || fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK) != 0)
    {
        ReportSystemError(kPingPipeNonBlockingFailedFormat);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return;
    }
    char option[] = "-qnc";
    char count[] = "1";
    char* argv[] = {const_cast<char*>(toolPath.c_str()), option, count, address, nullptr};
    const int child = spawner(toolPath.c_str(), argv, pipeEnds[1], kPingSpawnFailedFormat);
    close(pipeEnds[1]);
    if (child < 0)
    {
        ReportSystemError(kPingForkFailedFormat);
        close(pipeEnds[0]);
        return;
    }

    CoreString output;
    int status = 0;
    bool exited = false;
    bool noChild = false;
    int polls = kFirstPollCount;
    while (!exited)
    {
        const pid_t waited = waitpid(child, &status, WNOHANG);
        if (waited == child)
        {
            exited = true;
            break;
        }
        if (waited < 0 && errno == ECHILD)
        {
            noChild = true;
            break;
        }
        ReadAvailable(pipeEnds[0], output);
        Thread::Sleep(pollInterval);
        if (--polls <= kLastPollCount)
            break;
    }
    // Whatever is left in the pipe (the summary comes last).
    while (ReadAvailable(pipeEnds[0], output))
    {
    }
    close(pipeEnds[0]);

    bool failed = false;
    if (!exited && !noChild)
    {
        // Out of polls: the tool hangs. It is killed and reaped, and the run counts as failed.
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }
        failed = true;
    }
    else if (exited && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        failed = true;
    if (failed)
    {
        ErrorString(output.c_str());
        return;
    }

    int32_t time = -1;
    if (!ParsePingTime(output, time))
    {
        ErrorString(FormatString(kPingParseFailedFormat, output.c_str()).c_str());
        return;
    }
    ping.SetTime(time);
}
} // namespace

Ping::Ping(const CoreString& address) : m_Address(address)
{
}

int32_t Ping::GetTime()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Time;
}

void Ping::SetTime(int32_t time)
{
    Mutex::AutoLock lock(m_Lock);
    m_Time = time;
}

bool Ping::IsDone()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Done;
}

void Ping::SetDone(bool done)
{
    Mutex::AutoLock lock(m_Lock);
    m_Done = done;
}

CoreString Ping::GetAddress()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Address;
}

void Ping::Retain()
{
    Mutex::AutoLock lock(m_Lock);
    m_References.fetch_add(1, std::memory_order_relaxed);
}

void Ping::Release()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVO_DELETE(this, kMemNetwork);
}

void SetPingProcessSpawner(PingProcessSpawner spawner)
{
    s_Spawner.store(spawner, std::memory_order_release);
}

void SetPingSettings(const char* toolPath, double pollIntervalSeconds)
{
    Mutex::AutoLock lock(Settings().lock);
    Settings().toolPath = toolPath != nullptr && toolPath[0] != '\0' ? toolPath : kPingToolPath;
    Settings().pollInterval = pollIntervalSeconds > 0.0 ? pollIntervalSeconds : kDefaultPollInterval;
}

void RunPingJob(void* userData)
{
    Ping& ping = *static_cast<Ping*>(userData);
    ping.SetTime(-1);
    ping.SetDone(false);
    Measure(ping);
    ping.SetDone(true);
    ping.Release();
}

void QueuePing(Ping* ping)
{
    if (ping == nullptr)
        return;
    ping->Retain();
    if (BackgroundJobQueue* queue = GetBackgroundJobQueuePtr())
    {
        queue->ScheduleJob(&RunPingJob, ping);
        return;
    }
    // The measurement holds its own reference, so the thread may outlive the script's object.
    std::thread(&RunPingJob, static_cast<void*>(ping)).detach();
}

intptr_t PingInternalCreate(const CoreString& address)
{
    Ping* ping = TOLVO_NEW(Ping, kMemNetwork)(address);
    QueuePing(ping);
    return reinterpret_cast<intptr_t>(ping);
}

void PingInternalDestroy(intptr_t ping)
{
    if (ping != 0)
        reinterpret_cast<Ping*>(ping)->Release();
}
