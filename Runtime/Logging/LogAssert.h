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
    kStackTraceLogFull = 2,
    kStackTraceLogTypeCount = 3
};
// The configuration names, indexed by StackTraceLogType: "None", "ScriptOnly", "Full".
extern const char* const kStackTraceLogTypeNames[kStackTraceLogTypeCount];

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

class CoreString;

LogType LogModeToLogType(int32_t mode);

// The engine's single report entry: classifies the entry, attaches stack traces as the table asks for its
// type and dispatches it. Entries with kLogModeDirect are dispatched untouched.
void ReportLogEntry(const LogEntry& entry);
// Delivery without stack-trace resolution: log-entry listeners (EngineCallbacks array 56), text log
// listeners, the console and the installed log handler, in that order. Per thread, the outermost dispatch
// and one nested inside it are delivered; a report nested deeper is dropped without output.
void DispatchLogEntry(const LogEntry& entry);
// Reports an assertion (mode kLogModeAssert) with the stack traces of the Assert table entry.
void ReportAssertionEntry(const char* message, const char* file, int32_t line);

// Text prefixed to an assertion's handler text (what the log handler and text log listeners receive).
extern const char* const kAssertionFailedPrefix;

// Per-type stack-trace table (LogType 0 to 5). Indices outside 0..5 are ignored by the setter and read as
// kStackTraceLogNone.
void SetStackTraceLogType(LogType type, StackTraceLogType value);
StackTraceLogType GetStackTraceLogType(LogType type);
void SetStackTraceLogTypeForAll(StackTraceLogType value);

// Fills the stack traces of a report whose type's table entry is ScriptOnly. Arguments: the message, the
// handler trace and console trace to fill, the error number, the file name (may be changed), the line (may
// be changed), the mode and the instance id.
typedef void (*ScriptStackTraceProvider)(const CoreString& message, CoreString& handlerStackTrace,
                                         CoreString& consoleStackTrace, int32_t errorNumber, CoreString& file,
                                         int32_t* line, int32_t mode, int32_t instanceID);
// Installs the provider, or removes it with null.
void SetScriptStackTraceProvider(ScriptStackTraceProvider provider);

// The symbolised native backtrace of the calling thread for reports whose type's table entry is Full; the
// platform layer provides it (GetNativeStackTrace) and the player installs it at start-up. Without one, Full
// reports carry no trace.
typedef CoreString (*NativeStackTraceProvider)(int skipFrames);
// Installs the provider, or removes it with null.
void SetNativeStackTraceProvider(NativeStackTraceProvider provider);

// Receives every dispatched entry: the message joined to the handler stack trace (assertions prefixed),
// the error number, file, line, mode, instance id, identifier and extra.
typedef void (*LogEntryHandler)(const CoreString& text, int32_t errorNumber, const char* file, int32_t line,
                                int32_t mode, int32_t instanceID, int32_t identifier, int32_t extra);
void SetLogEntryHandler(LogEntryHandler handler);
// Removes the handler only when it is the installed one.
void ClearLogEntryHandler(LogEntryHandler handler);

// Sees every console write first; returning false suppresses the write. The argument list is the hook's
// own copy.
typedef bool (*ConsoleHook)(LogType type, const char* format, va_list args);
void SetConsoleHook(ConsoleHook hook);
ConsoleHook GetConsoleHook();

// Told when a blocking operation begins or ends (the state value belongs to the caller).
typedef void (*BlockingOperationHook)(int32_t state);
void SetBlockingOperationHook(BlockingOperationHook hook);
// Calls the hook when one is installed; otherwise nothing.
void InvokeBlockingOperationHook(int32_t state);

// Reports a plain C-string message with the given mode (the common case at call sites).
void ReportLogMessage(const char* message, int32_t mode, const char* file = "", int32_t line = 0,
                      int32_t instanceID = 0);

// Console output: the console hook first, then the current log file when there is one, else the standard
// output (made the current log file once the player-settings manager exists). Flushed after every write.
void ConsoleVPrintf(LogType type, const char* format, va_list args);
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsoleVPrintfLog(const char* format, va_list args);

// Writes a long text as console lines ("%s\n", type Plain), breaking at line feeds, carriage returns and
// after maximumLineLength characters; -1 (or any value below 1) means 1023.
void PrintLongTextToConsole(const char* text, int32_t maximumLineLength = -1);

#define ErrorString(message) ReportLogMessage((message), kLogModeError, __FILE__, __LINE__)
#define WarningString(message) ReportLogMessage((message), kLogModeWarning, __FILE__, __LINE__)
#define LogString(message) ReportLogMessage((message), kLogModeLog, __FILE__, __LINE__)
#define AssertString(message) ReportLogMessage((message), kLogModeAssert, __FILE__, __LINE__)
