// Log entries and their dispatch: classification, stack-trace resolution, listeners, console and handler.
#include "Runtime/Logging/LogAssert.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "Runtime/Logging/LogFile.h"
#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Logging/LogMutex.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Thread.h"

const char* const kStackTraceLogTypeNames[kStackTraceLogTypeCount] = {"None", "ScriptOnly", "Full"};
const char* const kAssertionFailedPrefix = "Assertion failed: ";

namespace
{
// Mode bits by category, in the order the classification tests them.
constexpr int32_t kExceptionModeMask = 0x20000;
constexpr int32_t kErrorModeMask = 0x2951;  // 0x1, 0x10, 0x40, 0x100, 0x800, 0x2000
constexpr int32_t kAssertModeMask = 0x200002; // 0x2, 0x200000
constexpr int32_t kWarningModeMask = 0x1280; // 0x80, 0x200, 0x1000

// Console function choice (independent of the type): log, then warning, then assert, else error.
constexpr int32_t kConsoleLogModeMask = 0x404;
constexpr int32_t kConsoleWarningModeMask = 0x280;
constexpr int32_t kConsoleAssertModeMask = 0x200002;
// Modes that force the long console form whatever the table says.
constexpr int32_t kLongFormModeMask = kLogModeScriptError | kLogModeWarning;

constexpr const char* kLongFormFormat = "%s %s(%sFilename: %s Line: %i)%s";
constexpr const char* kErrorPartFormat = "Error: %i ";
constexpr size_t kErrorPartSize = 128;
constexpr int32_t kDefaultMaximumLineLength = 1023;

std::atomic<int32_t> s_StackTraceLogTypes[kLogTypeCount] = {
    kStackTraceLogScriptOnly, // Error
    kStackTraceLogScriptOnly, // Assert
    kStackTraceLogScriptOnly, // Warning
    kStackTraceLogNone,       // Log
    kStackTraceLogScriptOnly, // Exception
    kStackTraceLogScriptOnly, // Plain
};

std::atomic<ScriptStackTraceProvider> s_ScriptStackTraceProvider{nullptr};
std::atomic<NativeStackTraceProvider> s_NativeStackTraceProvider{nullptr};
std::atomic<LogEntryHandler> s_LogEntryHandler{nullptr};
std::atomic<ConsoleHook> s_ConsoleHook{nullptr};
std::atomic<BlockingOperationHook> s_BlockingOperationHook{nullptr};

// Dispatch depth of the calling thread: 0 outside any dispatch.
thread_local int t_DispatchDepth = 0;

const char* NonNull(const char* text)
{
    return text != nullptr ? text : "";
}

// Fills the traces for a report of this type as its table entry asks, and points entry at them.
void AttachStackTraces(LogEntry& entry, LogType type, CoreString& handlerTrace, CoreString& consoleTrace,
                       CoreString& fileCopy)
{
    switch (GetStackTraceLogType(type))
    {
        case kStackTraceLogScriptOnly:
        {
            ScriptStackTraceProvider provider = s_ScriptStackTraceProvider.load(std::memory_order_acquire);
            if (provider == nullptr)
                break;
            fileCopy.assign(NonNull(entry.file));
            const CoreString message(NonNull(entry.message), kMemString);
            provider(message, handlerTrace, consoleTrace, entry.errorNumber, fileCopy, &entry.line, entry.mode,
                     entry.instanceID);
            entry.file = fileCopy.c_str();
            break;
        }
        case kStackTraceLogFull:
        {
            NativeStackTraceProvider provider = s_NativeStackTraceProvider.load(std::memory_order_acquire);
            if (provider == nullptr)
                break;
            handlerTrace = provider(0);
            consoleTrace = handlerTrace;
            break;
        }
        default:
            break;
    }
    entry.handlerStackTrace = handlerTrace.c_str();
    entry.consoleStackTrace = consoleTrace.c_str();
}

void ResolveAndDispatch(LogEntry& entry, LogType type, bool attachTraces)
{
    CoreString handlerTrace(kMemTempAlloc);
    CoreString consoleTrace(kMemTempAlloc);
    CoreString fileCopy(kMemTempAlloc);
    if (attachTraces)
    {
        AttachStackTraces(entry, type, handlerTrace, consoleTrace, fileCopy);
    }
    else
    {
        entry.handlerStackTrace = handlerTrace.c_str();
        entry.consoleStackTrace = consoleTrace.c_str();
    }
    DispatchLogEntry(entry);
}

void ConsolePrintfOfType(LogType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ConsolePrintfOfType(LogType type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ConsoleVPrintf(type, format, args);
    va_end(args);
}

LogType ConsoleTypeForMode(int32_t mode)
{
    if (mode & kConsoleLogModeMask)
        return kLogTypeLog;
    if (mode & kConsoleWarningModeMask)
        return kLogTypeWarning;
    if (mode & kConsoleAssertModeMask)
        return kLogTypeAssert;
    return kLogTypeError;
}

// The message, joined by a line feed to the stack trace when there is one.
CoreString JoinMessageAndTrace(const char* message, const char* trace)
{
    CoreString text(message, kMemString);
    if (trace != nullptr)
    {
        text.append("\n");
        text.append(trace);
    }
    return text;
}

struct DispatchDepthScope
{
    DispatchDepthScope() { ++t_DispatchDepth; }
    ~DispatchDepthScope() { --t_DispatchDepth; }
};
} // namespace

LogType LogModeToLogType(int32_t mode)
{
    if (mode & kExceptionModeMask)
        return kLogTypeException;
    if (mode & kErrorModeMask)
        return kLogTypeError;
    if (mode & kAssertModeMask)
        return kLogTypeAssert;
    if (mode & kWarningModeMask)
        return kLogTypeWarning;
    return kLogTypeLog;
}

void SetStackTraceLogType(LogType type, StackTraceLogType value)
{
    if (type < 0 || type >= kLogTypeCount)
        return;
    s_StackTraceLogTypes[type].store(value, std::memory_order_relaxed);
}

StackTraceLogType GetStackTraceLogType(LogType type)
{
    if (type < 0 || type >= kLogTypeCount)
        return kStackTraceLogNone;
    return static_cast<StackTraceLogType>(s_StackTraceLogTypes[type].load(std::memory_order_relaxed));
}

void SetStackTraceLogTypeForAll(StackTraceLogType value)
{
    for (std::atomic<int32_t>& entry : s_StackTraceLogTypes)
        entry.store(value, std::memory_order_relaxed);
}

void SetNativeStackTraceProvider(NativeStackTraceProvider provider)
{
    s_NativeStackTraceProvider.store(provider, std::memory_order_release);
}

void SetScriptStackTraceProvider(ScriptStackTraceProvider provider)
{
    s_ScriptStackTraceProvider.store(provider, std::memory_order_release);
}

void SetLogEntryHandler(LogEntryHandler handler)
{
    s_LogEntryHandler.store(handler, std::memory_order_release);
}

void ClearLogEntryHandler(LogEntryHandler handler)
{
    LogEntryHandler expected = handler;
    s_LogEntryHandler.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void SetConsoleHook(ConsoleHook hook)
{
    s_ConsoleHook.store(hook, std::memory_order_release);
}

ConsoleHook GetConsoleHook()
{
    return s_ConsoleHook.load(std::memory_order_acquire);
}

void SetBlockingOperationHook(BlockingOperationHook hook)
{
    s_BlockingOperationHook.store(hook, std::memory_order_release);
}

void InvokeBlockingOperationHook(int32_t state)
{
    if (BlockingOperationHook hook = s_BlockingOperationHook.load(std::memory_order_acquire))
        hook(state);
}

void ReportLogEntry(const LogEntry& entry)
{
    if (entry.mode & kLogModeDirect)
    {
        DispatchLogEntry(entry);
        return;
    }
    LogEntry local = entry;
    ResolveAndDispatch(local, LogModeToLogType(entry.mode), (entry.mode & kLogModeNoStackTrace) == 0);
}

void ReportAssertionEntry(const char* message, const char* file, int32_t line)
{
    LogEntry entry;
    entry.message = message;
    entry.file = file;
    entry.line = line;
    entry.mode = kLogModeAssert;
    ResolveAndDispatch(entry, kLogTypeAssert, true);
}

void DispatchLogEntry(const LogEntry& entry)
{
    const LogType type = LogModeToLogType(entry.mode);
    if (t_DispatchDepth > 1)
        return;
    DispatchDepthScope depth;

    // Callers may leave the message or file null; they print as empty text.
    const char* const message = NonNull(entry.message);
    const char* const file = NonNull(entry.file);

    if (entry.runListeners)
        GetEngineCallbacks().logEntryListeners.Invoke(entry, type, Thread::CurrentThreadIsMainThread());

    const CoreString consoleText = JoinMessageAndTrace(message, entry.consoleStackTrace);
    CoreString handlerText = JoinMessageAndTrace(message, entry.handlerStackTrace);

    if (entry.errorNumber != 0)
    {
        PrintToLogListeners(type, "%s (Error: %d)\n\n", message, entry.errorNumber);
    }
    else if (type == kLogTypeAssert)
    {
        handlerText.insert(0, kAssertionFailedPrefix);
        PrintToLogListeners(kLogTypeAssert, "%s\n\n", handlerText.c_str());
    }
    else
    {
        PrintToLogListeners(type, "%s\n\n", message);
    }

    const LogType consoleType = ConsoleTypeForMode(entry.mode);
    if (GetStackTraceLogType(type) != kStackTraceLogNone || (entry.mode & kLongFormModeMask) != 0)
    {
        char errorPart[kErrorPartSize] = "";
        if (entry.errorNumber != 0)
            std::snprintf(errorPart, sizeof(errorPart), kErrorPartFormat, entry.errorNumber);
        const bool multiLine = std::memchr(consoleText.data(), '\n', consoleText.size()) != nullptr;
        ConsolePrintfOfType(consoleType, kLongFormFormat, consoleText.c_str(), multiLine ? "\n" : "", errorPart,
                            file, entry.line, multiLine ? "\n\n" : "\n");
    }
    else
    {
        ConsolePrintfOfType(consoleType, "%s\n", message);
    }

    if (LogEntryHandler handler = s_LogEntryHandler.load(std::memory_order_acquire))
        handler(handlerText, entry.errorNumber, file, entry.line, entry.mode, entry.instanceID, entry.identifier,
                entry.extra);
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

void ConsoleVPrintf(LogType type, const char* format, va_list args)
{
    if (ConsoleHook hook = GetConsoleHook())
    {
        // The hook gets its own copy: the write below still needs the arguments.
        va_list hookArgs;
        va_copy(hookArgs, args);
        const bool carryOn = hook(type, format, hookArgs);
        va_end(hookArgs);
        if (!carryOn)
            return;
    }

    // Held across the write so the stream cannot be replaced and closed under it.
    Mutex::AutoLock lock(GetLogMutex());
    FILE* const stream = GetLogFile();
    va_list writeArgs;
    va_copy(writeArgs, args);
    std::vfprintf(stream, format, writeArgs);
    va_end(writeArgs);
    std::fflush(stream);
}

#define DEFINE_CONSOLE_PRINTF(name, type)   \
    void name(const char* format, ...)      \
    {                                       \
        va_list args;                       \
        va_start(args, format);             \
        ConsoleVPrintf(type, format, args); \
        va_end(args);                       \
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

void PrintLongTextToConsole(const char* text, int32_t maximumLineLength)
{
    if (text == nullptr)
        return;
    // -1 means the default; so does any other value below 1, which could never make progress.
    const size_t maximum =
        static_cast<size_t>(maximumLineLength < 1 ? kDefaultMaximumLineLength : maximumLineLength);
    auto isLineBreak = [](char c) { return c == '\n' || c == '\r'; };

    const char* position = text;
    while (isLineBreak(*position))
        ++position;
    while (*position != '\0')
    {
        const char* end = position;
        while (*end != '\0' && !isLineBreak(*end))
            ++end;
        if (static_cast<size_t>(end - position) > maximum)
            end = position + maximum;
        const CoreString line(position, static_cast<size_t>(end - position), kMemString);
        ConsolePrintf("%s\n", line.c_str());
        position = end;
        while (isLineBreak(*position))
            ++position;
    }
}
