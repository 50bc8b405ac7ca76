#include "Runtime/Player/DebugBindings.h"

#include "Runtime/Player/Debug.gen.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Threads/Thread.h"

const char* const kScriptLogEntryFile = "Runtime/Export/Debug.bindings";

int32_t ScriptLogTypeToMode(int32_t logType)
{
    switch (logType)
    {
    case kLogTypeError:
        return kLogModeScriptError;
    case kLogTypeWarning:
        return kLogModeWarning;
    case kLogTypeLog:
        return kLogModeScriptLog;
    case kLogTypeException:
        return kLogModeException;
    default:
        return kLogModeScriptAssert;
    }
}

int32_t ScriptLogContextInstanceID(Object* context)
{
    // The object may be destroyed by the main thread at any moment: other threads never look at it.
    if (context == nullptr || !Thread::CurrentThreadIsMainThread())
        return 0;
    return context->GetInstanceID();
}

void DebugInternalLog(int32_t logType, const CoreString& message, Object* context)
{
    LogEntry entry;
    entry.message = message.c_str();
    entry.handlerStackTrace = "";
    entry.consoleStackTrace = "";
    entry.file = kScriptLogEntryFile;
    entry.line = kScriptLogEntryLine;
    entry.mode = ScriptLogTypeToMode(logType) | kLogModeFromScriptingAPI;
    entry.instanceID = ScriptLogContextInstanceID(context);
    entry.runListeners = true;
    ReportLogEntry(entry);
}

void DebugInternalLogException(ManagedObject* exception, Object* context)
{
    if (exception == nullptr)
        return;
    LogManagedException(reinterpret_cast<ManagedException>(exception), ScriptLogContextInstanceID(context), nullptr,
                        true);
}

bool DebugIsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    return settings != nullptr && settings->isDebugBuild;
}
