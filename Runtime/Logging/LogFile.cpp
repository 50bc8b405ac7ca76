#include "Runtime/Logging/LogFile.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Logging/LogMutex.h"
#include "Runtime/Strings/CoreString.h"

const char* const kStandardOutputLogPath = "-";
const char* const kLogFileEnvironmentVariable = "TOLVO_LOG_FILE";
const char* const kCleanedLogFileEnvironmentVariable = "TOLVO_CLEANED_LOG_FILE";

namespace
{
FILE* s_CurrentLogFile = nullptr;
char* s_LogFilePath = nullptr; // label Log
int s_SavedStandardOutput = -1;
std::atomic<PlayerSettingsExistQuery> s_PlayerSettingsQuery{nullptr};
fpos_t s_SavedStandardOutputPosition;

bool IsStandardStream(FILE* stream) { return stream == stdout || stream == stderr; }

void StorePath(const char* path)
{
    char* copy = nullptr;
    if (path != nullptr)
    {
        const size_t length = std::strlen(path);
        copy = static_cast<char*>(TOLVO_MALLOC(kMemLog, length + 1));
        if (copy != nullptr)
            std::memcpy(copy, path, length + 1);
    }
    Mutex::AutoLock lock(GetLogMutex());
    if (s_LogFilePath != nullptr)
        FreeWithLabel(s_LogFilePath, kMemLog);
    s_LogFilePath = copy;
}
} // namespace

void SetLogPlayerSettingsQuery(PlayerSettingsExistQuery query)
{
    s_PlayerSettingsQuery.store(query, std::memory_order_release);
}

FILE* GetCurrentLogFile()
{
    Mutex::AutoLock lock(GetLogMutex());
    return s_CurrentLogFile;
}

void SetCurrentLogFile(FILE* stream)
{
    Mutex::AutoLock lock(GetLogMutex());
    s_CurrentLogFile = stream;
}

FILE* GetLogFile()
{
    Mutex::AutoLock lock(GetLogMutex());
    if (s_CurrentLogFile != nullptr)
        return s_CurrentLogFile;
    PlayerSettingsExistQuery playerSettingsExist = s_PlayerSettingsQuery.load(std::memory_order_acquire);
    if (playerSettingsExist != nullptr && playerSettingsExist())
        s_CurrentLogFile = stdout;
    return stdout;
}

void OpenLogFile(const char* path)
{
    if (path == nullptr || path[0] == '\0' || std::strcmp(path, kStandardOutputLogPath) == 0)
    {
        SetCurrentLogFile(stdout);
        return;
    }
    // Held throughout, so no write can be using the stream while it is closed and replaced.
    Mutex::AutoLock lock(GetLogMutex());
    if (s_CurrentLogFile != nullptr && !IsStandardStream(s_CurrentLogFile))
        std::fclose(s_CurrentLogFile);
    s_CurrentLogFile = nullptr;
    StorePath(path);
    s_CurrentLogFile = std::fopen(path, "w");
}

const char* GetLogFilePath()
{
    Mutex::AutoLock lock(GetLogMutex());
    return s_LogFilePath != nullptr ? s_LogFilePath : "";
}

void SetLogFilePath(const char* path) { StorePath(path); }

void SetLogFilePath(const CoreString& path) { StorePath(path.c_str()); }

void ClearLogFilePath() { StorePath(nullptr); }

bool HasLogFilePath()
{
    Mutex::AutoLock lock(GetLogMutex());
    return s_LogFilePath != nullptr;
}

CoreString GetEnvironmentString(const char* name)
{
    const char* value = name != nullptr ? getenv(name) : nullptr;
    return CoreString(value != nullptr ? value : "", kMemString);
}

CoreString GetLogFilePathFromEnvironment() { return GetEnvironmentString(kLogFileEnvironmentVariable); }

CoreString GetCleanedLogFilePathFromEnvironment() { return GetEnvironmentString(kCleanedLogFileEnvironmentVariable); }

void RestoreStandardOutput()
{
    if (s_SavedStandardOutput != -1)
    {
        std::fflush(stdout);
        dup2(s_SavedStandardOutput, fileno(stdout));
        close(s_SavedStandardOutput);
        clearerr(stdout);
        std::fsetpos(stdout, &s_SavedStandardOutputPosition);
    }
    s_SavedStandardOutput = -1;
}

void WriteToOriginalStandardOutput(const char* data, size_t length)
{
    if (s_SavedStandardOutput != -1)
    {
        size_t written = 0;
        while (written < length)
        {
            const ssize_t count = write(s_SavedStandardOutput, data + written, length - written);
            if (count <= 0)
                break;
            written += static_cast<size_t>(count);
        }
        return;
    }
    std::fputs(data, stdout);
    std::fflush(stdout);
}

void ReleaseLogFileState()
{
    ReleaseLogListeners();
    ClearLogFilePath();
}
