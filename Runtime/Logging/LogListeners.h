// Text log listeners: callbacks that receive every dispatched message as a printf-style format and
// arguments (the cleaned log is one of them).
#pragma once

#include <cstdarg>
#include <cstdint>

#include "Runtime/Logging/LogAssert.h"

// Returns a value nobody reads. The argument list is the listener's own copy.
typedef int32_t (*LogListenerCallback)(LogType type, const char* format, va_list args);

// Appends a listener at the end of the list (the list is created on the first addition).
void AddLogListener(LogListenerCallback callback);
// Removes every element holding callback; nothing when it is not in the list.
void RemoveLogListener(LogListenerCallback callback);
// Calls every listener, first to last, with the type, the format and the arguments. A listener added
// during the walk is called in the same walk; one removed during it is not called after its removal.
void PrintToLogListeners(LogType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void VPrintToLogListeners(LogType type, const char* format, va_list args);
// Frees every element and the sentinel; the list is then absent again, as before the first addition.
void ReleaseLogListeners();
