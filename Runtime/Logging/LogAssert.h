// The engine log: every error, warning, assertion and log line travels as one LogEntry through ReportLogEntry.
#pragma once

#include <cstdarg>
#include <cstdint>

// LogMode: report bits of a LogEntry.
enum LogMode : int32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeScriptError = 0x100,
    kLogModeWarning = 0x200,
    kLogModeScriptLog = 0x400,
    kLogModeCritical = 0x8000,
    kLogModeException = 0x20000,
    kLogModeNoStackTrace = 0x40000,
    kLogModeScriptAssert = 0x200000,
    kLogModeDirect = 0x400000,

    kLogModeFatalError = kLogModeError | kLogModeFatal,                   // 0x11
    kLogModeOutOfMemory = kLogModeError | kLogModeFatal | kLogModeCritical // 0x8011
};

// LogType: the category derived from a mode.
enum LogType : int32_t
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
    kLogTypePlain = 5,
    kLogTypeCount = 6
};

enum StackTraceLogType : int32_t
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2
};

// Built by the caller on its stack; never kept after ReportLogEntry returns.
struct LogEntry
{
    const char* message = "";
    const char* handlerStackTrace = nullptr;
    const char* consoleStackTrace = nullptr;
    int32_t errorNumber = 0;
    const char* file = "";
    int32_t line = 0;
    int32_t mode = 0;
    int32_t instanceID = 0;
    int32_t identifier = 0;
    int32_t extra = 0;
    bool runListeners = true;
};

LogType LogModeToLogType(int32_t mode);

void ReportLogEntry(const LogEntry& entry);
void DispatchLogEntry(const LogEntry& entry);

// Reports a plain C-string message with the given mode (the common case at call sites).
void ReportLogMessage(const char* message, int32_t mode, const char* file = "", int32_t line = 0,
                      int32_t instanceID = 0);

// Plain console output: the log file when one is open, else the standard output.
void ConsoleVPrintf(LogType type, const char* format, va_list args);
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsoleVPrintfLog(const char* format, va_list args);

#define ErrorString(message) ReportLogMessage((message), kLogModeError, __FILE__, __LINE__)
#define WarningString(message) ReportLogMessage((message), kLogModeWarning, __FILE__, __LINE__)
#define LogString(message) ReportLogMessage((message), kLogModeLog, __FILE__, __LINE__)
#define AssertString(message) ReportLogMessage((message), kLogModeAssert, __FILE__, __LINE__)
