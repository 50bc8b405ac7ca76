#include "Runtime/Logging/CleanedLogFile.h"

#include <atomic>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Logging/LogMutex.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kCleanedLogFileOption = "cleanedLogFile";
const char* const kUnableToOpenLogMessage = "Unable to open log %s\n";

namespace
{
FILE* s_CleanedLogFile = nullptr;
std::atomic<CleanedLogFolderCreator> s_FolderCreator{nullptr};

// Runs inside the listener walk, which holds the log mutex.
int32_t WriteCleanedLog(LogType, const char* format, va_list args)
{
    Mutex::AutoLock lock(GetLogMutex());
    if (s_CleanedLogFile == nullptr)
        return 1;
    std::vfprintf(s_CleanedLogFile, format, args);
    std::fflush(s_CleanedLogFile);
    return 1;
}
} // namespace

void AddCleanedLogFileListener(FILE* stream)
{
    {
        Mutex::AutoLock lock(GetLogMutex());
        s_CleanedLogFile = stream;
    }
    AddLogListener(&WriteCleanedLog);
}

void CloseCleanedLogFile()
{
    Mutex::AutoLock lock(GetLogMutex());
    if (s_CleanedLogFile != nullptr)
        std::fclose(s_CleanedLogFile);
    s_CleanedLogFile = nullptr;
}

void SetCleanedLogFolderCreator(CleanedLogFolderCreator creator)
{
    s_FolderCreator.store(creator, std::memory_order_release);
}

bool OpenCleanedLogFile()
{
    CoreString path = GetCommandLineValue(CoreString(kCleanedLogFileOption, kMemString));
    if (path.empty())
    {
        ConsolePrintf(kUnableToOpenLogMessage, path.c_str());
        return false;
    }
    ConvertSeparatorsToSlashes(path);
    if (CleanedLogFolderCreator creator = s_FolderCreator.load(std::memory_order_acquire))
        creator(DeleteLastPathNameComponent(path));
    FILE* stream = std::fopen(path.c_str(), "w");
    if (stream == nullptr)
    {
        ConsolePrintf(kUnableToOpenLogMessage, path.c_str());
        return false;
    }
    AddCleanedLogFileListener(stream);
    return true;
}
