// What TolvoEngine.DebugLogHandler and TolvoEngine.Debug do: a script's log entry built on the caller's stack
// and handed to the engine's one report entry, from any thread.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/DebuggingHooks.h"

// Where script entries say they come from.
extern const char* const kScriptLogEntryFile; // "Runtime/Export/Debug.bindings"
constexpr int32_t kScriptLogEntryLine = 43;
// Every entry from a script carries this mode bit beside the bit of its type.
constexpr int32_t kLogModeFromScriptingAPI = 0x4000;

// The mode bits of a managed log type: Error, Warning, Log and Exception their script bits, Assert and any
// other value the script-assert bit.
int32_t ScriptLogTypeToMode(int32_t logType);
// The context's instance id: only for a live object, and only on the main thread.
int32_t ScriptLogContextInstanceID(Object* context);
void DebugInternalLog(int32_t logType, const CoreString& message, Object* context);
void DebugInternalLogException(ManagedObject* exception, Object* context);
bool DebugIsDebugBuild();
