// The engine side of TolvoEngine.Application's internal calls (Application.bindings): the settings reads that
// answer neutrally before the settings are loaded, the checked stack-trace table, the build's scene and tag
// queries, the refused URL opener, the forced crashes and the forwarding of log entries to managed code.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/ApplicationInfo.h"
#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/ApplicationPaths.h"
#include "Runtime/Player/ApplicationPause.h"
#include "Runtime/Player/PlayerLoopCoreCallbacks.h"
#include "Runtime/Player/RuntimePlatform.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EngineVersionText.h"
#include "Runtime/Utilities/SystemLanguage.h"
#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"

class Object;
struct LogEntry;

// What Application.internetReachability answers: reachable through a local-area network.
inline constexpr int32_t kApplicationInternetReachability = 2;

extern const char* const kApplicationUnloadMessage;   // "Application.Unload is only supported on iOS, Android and Windows Store apps."
extern const char* const kExternalCallFormat;         // "External Call: %s"
extern const char* const kForcingCrashMessage;        // "Forcing a crash -- Intentionally Dereferencing NULL pointer\n"
extern const char* const kIntentionalFatalErrorMessage; // "Intentionally caused fatal error"

// The player settings' texts and flag; empty (or the default) while no settings are loaded.
CoreString GetApplicationProductName();
CoreString GetApplicationCompanyName();
CoreString GetApplicationCloudProjectId();
CoreString GetApplicationAbsoluteURL();
bool GetApplicationSubmitAnalytics();
// The build settings' GUID as 32 lower-case hexadecimal digits (the all-zero GUID's text without settings).
CoreString GetApplicationBuildGUID();

// The stack-trace setting of a script log type: only the five script types 0 (Error) to 4 (Exception) are
// reachable; outside them the getter answers 0 and the setter changes nothing.
int32_t GetScriptStackTraceLogType(int32_t logType);
void SetScriptStackTraceLogType(int32_t logType, int32_t stackTraceType);

// Whether 0 <= index < the build's scene count.
bool IsBuildSceneIndex(int32_t index);
// In the build by name or path, or a scene of a loaded asset bundle whose files are both known.
bool CanStreamedLevelBeLoadedByName(const CoreString& name);
// Moves the root of a live object into the scene that survives loads; null is ignored.
void DontDestroyOnLoadFromScript(Object* object);

// Hands the URL to the desktop opener (argv, no shell); a URL starting with '-' is refused there.
void OpenURLFromScript(const CoreString& url);
void UnloadApplicationFromScript();
void ExternalCallFromScript(const CoreString& script);
// A new managed AsyncOperation over an engine operation that is already complete (done, progress 0): the
// player asks no user for anything. Null while the managed class is not loaded.
ManagedObject* RequestUserAuthorizationFromScript();
// 0: the segmentation-fault signal; 1: a fatal error entry; 2: abort; 3: the pure-virtual-call handler;
// other values: nothing.
void ForceCrash(int32_t mode);

// Adds (true) the managed-log forwarder to the log-entry listeners once, or removes it (false).
void SetLogCallbackDefined(bool defined);
bool IsLogCallbackDefined();
// The listener itself: invokes Application.CallLogCallback from the reporting thread, attaching the thread to
// the scripting domain first; a managed exception is logged without running the listeners again.
void ForwardLogEntryToManaged(const LogEntry& entry, LogType type, bool mainThread);
