// Provisional log dispatch: classification and plain console output. The full dispatch replaces it.
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

LogType LogModeToLogType(int32_t mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x2951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

void ReportLogEntry(const LogEntry& entry)
{
    DispatchLogEntry(entry);
}

void DispatchLogEntry(const LogEntry& entry)
{
    std::fprintf(stdout, "%s\n", entry.message);
    std::fflush(stdout);
}

void ReportLogMessage(const char* message, int32_t mode, const char* file, int32_t line, int32_t instanceID)
{
    LogEntry entry;
    entry.message = message;
    entry.file = file;
    entry.line = line;
    entry.mode = mode;
    entry.instanceID = instanceID;
    ReportLogEntry(entry);
}

void ConsoleVPrintf(LogType, const char* format, va_list args)
{
    std::vfprintf(stdout, format, args);
    std::fflush(stdout);
}

#define DEFINE_CONSOLE_PRINTF(name, type)          \
    void name(const char* format, ...)             \
    {                                              \
        va_list args;                              \
        va_start(args, format);                    \
        ConsoleVPrintf(type, format, args);        \
        va_end(args);                              \
    }
DEFINE_CONSOLE_PRINTF(ConsolePrintf, kLogTypePlain)
DEFINE_CONSOLE_PRINTF(ConsolePrintfError, kLogTypeError)
DEFINE_CONSOLE_PRINTF(ConsolePrintfAssert, kLogTypeAssert)
DEFINE_CONSOLE_PRINTF(ConsolePrintfWarning, kLogTypeWarning)
DEFINE_CONSOLE_PRINTF(ConsolePrintfLog, kLogTypeLog)
#undef DEFINE_CONSOLE_PRINTF

void ConsoleVPrintfLog(const char* format, va_list args)
{
    ConsoleVPrintf(kLogTypeLog, format, args);
}
