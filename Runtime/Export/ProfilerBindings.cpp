#include "Runtime/Export/ProfilerBindings.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"

const char* const kProfilerNotSupportedMessage = "Profiler is not supported in this build";
const char* const kBeginThreadProfilingMainMessage = "You cannot begin thread profiling for main thread";
const char* const kEndThreadProfilingMainMessage = "You cannot end thread profiling for main thread";

void ReportProfilerNotSupported(int32_t line)
{
    ReportLogMessage(kProfilerNotSupportedMessage, kLogModeError, __FILE__, line);
}

void BeginThreadProfilingFromScript(const CoreString&, const CoreString&)
{
    if (Thread::CurrentThreadIsMainThread())
        ReportLogMessage(kBeginThreadProfilingMainMessage, kLogModeError, __FILE__, __LINE__);
}

void EndThreadProfilingFromScript()
{
    if (Thread::CurrentThreadIsMainThread())
        ReportLogMessage(kEndThreadProfilingMainMessage, kLogModeError, __FILE__, __LINE__);
}

void SetTempAllocatorRequestedSizeFromScript(int32_t size)
{
    if (size > 0)
        GetMemoryManager().SetTempAllocatorRequestedSize(static_cast<size_t>(size));
}
