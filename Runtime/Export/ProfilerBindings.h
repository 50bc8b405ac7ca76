// The engine side of the inert profiler API (Profiler.bindings): the refusals of the switches and of thread
// profiling on the main thread, and the temporary-allocator request.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/GraphicsDriverMemory.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Strings/CoreString.h"

extern const char* const kProfilerNotSupportedMessage;       // "Profiler is not supported in this build"
extern const char* const kBeginThreadProfilingMainMessage;   // "You cannot begin thread profiling for main thread"
extern const char* const kEndThreadProfilingMainMessage;     // "You cannot end thread profiling for main thread"

// Logs the refusal as an error with the caller's line.
void ReportProfilerNotSupported(int32_t line);
void BeginThreadProfilingFromScript(const CoreString& threadGroupName, const CoreString& threadName);
void EndThreadProfilingFromScript();
// Grows the calling thread's temporary allocator to at least 1 MB; smaller and negative sizes change nothing.
void SetTempAllocatorRequestedSizeFromScript(int32_t size);
