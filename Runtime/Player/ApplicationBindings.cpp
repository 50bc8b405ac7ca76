#include "Runtime/Player/ApplicationBindings.h"

#include <csignal>
#include <cstdlib>
#include <cxxabi.h>

#include "Runtime/BaseClasses/AssetBundleModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Export/SceneManagerBindings.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Application.gen.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/SplashScreen.gen.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/OpenURL.h"

const char* const kApplicationUnloadMessage =
    "Application.Unload is only supported on iOS, Android and Windows Store apps.";
const char* const kExternalCallFormat = "External Call: %s";
const char* const kForcingCrashMessage = "Forcing a crash -- Intentionally Dereferencing NULL pointer\n";
const char* const kIntentionalFatalErrorMessage = "Intentionally caused fatal error";

namespace
{
// The script-visible log types: Error, Assert, Warning, Log and Exception.
constexpr int32_t kScriptLogTypeCount = 5;

bool IsScriptLogType(int32_t logType)
{
    return logType >= 0 && logType < kScriptLogTypeCount;
}

// The answer to an authorization request: complete from the start.
class CompletedAsyncOperation : public AsyncOperation
{
public:
    explicit CompletedAsyncOperation(MemoryLabel label) : AsyncOperation(label) {}
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 0.0f; }
};
} // namespace

CoreString GetApplicationProductName()
{
    const PlayerSettings* settings = GetPlayerSettingsOrNull();
    return settings != nullptr ? settings->GetProductName() : CoreString();
}

CoreString GetApplicationCompanyName()
{
    const PlayerSettings* settings = GetPlayerSettingsOrNull();
    return settings != nullptr ? settings->GetCompanyName() : CoreString();
}

CoreString GetApplicationCloudProjectId()
{
    const PlayerSettings* settings = GetPlayerSettingsOrNull();
    return settings != nullptr ? settings->cloudProjectId : CoreString();
}

CoreString GetApplicationAbsoluteURL()
{
    const PlayerSettings* settings = GetPlayerSettingsOrNull();
    return settings != nullptr ? settings->GetAbsoluteURL() : CoreString();
}

bool GetApplicationSubmitAnalytics()
{
    const PlayerSettings* settings = GetPlayerSettingsOrNull();
    return settings != nullptr ? settings->GetSubmitAnalytics() : true;
}

CoreString GetApplicationBuildGUID()
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    return GUIDToString(settings != nullptr ? settings->buildGUID : GUID());
}

int32_t GetScriptStackTraceLogType(int32_t logType)
{
    return IsScriptLogType(logType) ? static_cast<int32_t>(GetStackTraceLogType(static_cast<LogType>(logType))) : 0;
}

void SetScriptStackTraceLogType(int32_t logType, int32_t stackTraceType)
{
    if (IsScriptLogType(logType))
        SetStackTraceLogType(static_cast<LogType>(logType), static_cast<StackTraceLogType>(stackTraceType));
}

bool IsBuildSceneIndex(int32_t index)
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    return settings != nullptr && settings->IsValidBuildIndex(index);
}

bool CanStreamedLevelBeLoadedByName(const CoreString& name)
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    if (settings != nullptr && FindSceneIndexByNameOrPath(*settings, name) >= 0)
        return true;
    AssetBundleModuleInterface* bundles = GetAssetBundleModuleInterface();
    if (bundles == nullptr)
        return false;
    CoreString scenePath;
    CoreString sceneFilePath;
    CoreString sharedAssetsPath;
    if (!bundles->GetSceneFilesFromLoadedBundles(name, scenePath, sceneFilePath, sharedAssetsPath))
        return false;
    SerializedObjectManager& manager = GetSerializedObjectManager();
    return manager.HasStreamForPath(sceneFilePath) && manager.HasStreamForPath(sharedAssetsPath);
}

void DontDestroyOnLoadFromScript(Object* object)
{
    if (object != nullptr)
        GetSceneManager().DontDestroyOnLoad(object);
}

ManagedObject* RequestUserAuthorizationFromScript()
{
    AsyncOperation* operation = CreateAsyncOperation<CompletedAsyncOperation>(kMemDefault);
    ManagedObject* wrapper = WrapAsyncOperation(operation, kManagedClass_Core_AsyncOperation);
    // The wrapper keeps the operation's one reference. A complete operation never fires its completion event,
    // which is what gives the strong link back up: dropped now, or it would keep both alive for good.
    if (wrapper != nullptr)
        operation->ReleaseScriptingObject();
    return wrapper;
}

void OpenURLFromScript(const CoreString& url)
{
    OpenURL(url.c_str());
}

void UnloadApplicationFromScript()
{
    ReportLogMessage(kApplicationUnloadMessage, kLogModeWarning, __FILE__, __LINE__);
}

void ExternalCallFromScript(const CoreString& script)
{
    ReportLogMessage(Format(kExternalCallFormat, script.c_str()).c_str(), kLogModeLog, __FILE__, __LINE__);
}

void ForceCrash(int32_t mode)
{
    switch (mode)
    {
    case 0:
        ConsolePrintf("%s", kForcingCrashMessage);
        // The crash handler sees the same signal as for an access fault, without undefined behaviour here.
        raise(SIGSEGV);
        break;
    case 1:
        ReportLogMessage(kIntentionalFatalErrorMessage, kLogModeOutOfMemory, __FILE__, __LINE__);
        // The entry is the report; a log without a fatal-error handler would let the process go on.
        abort();
    case 2:
        abort();
    case 3:
        __cxxabiv1::__cxa_pure_virtual();
    default:
        break;
    }
}

void SetLogCallbackDefined(bool defined)
{
    LogEntryListenerArray& listeners = GetEngineCallbacks().logEntryListeners;
    if (!defined)
    {
        listeners.Unregister(&ForwardLogEntryToManaged);
        return;
    }
    if (!listeners.IsRegistered(&ForwardLogEntryToManaged))
        listeners.Register(&ForwardLogEntryToManaged);
}

bool IsLogCallbackDefined()
{
    return GetEngineCallbacks().logEntryListeners.IsRegistered(&ForwardLogEntryToManaged);
}

void ForwardLogEntryToManaged(const LogEntry& entry, LogType type, bool mainThread)
{
    if (GetMonoManagerOrNull() == nullptr)
        return;
    // Entries come from any thread (the loading thread, job workers): managed code runs only on a thread the
    // runtime knows, so a thread outside the domain joins it first.
    ManagedDomain* domain = GetRootManagedDomain();
    if (domain != nullptr)
        AttachThreadToManagedRuntime(domain);
    if (!IsManagedDomainActive())
        return;
    ManagedException exception = nullptr;
    Invoke_Application_CallLogCallback(CoreString(entry.message != nullptr ? entry.message : ""),
                                       CoreString(entry.handlerStackTrace != nullptr ? entry.handlerStackTrace : ""),
                                       static_cast<int32_t>(type), mainThread, &exception);
    // Without the listeners: a handler that throws must not be handed its own exception again.
    if (exception != nullptr)
        LogManagedException(exception, 0, nullptr, false);
}

ManagedArray Application_GetBuildTags_Custom(ManagedException& pending)
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    const uint32_t count = settings != nullptr ? static_cast<uint32_t>(settings->buildTags.size()) : 0;
    ManagedArray tags = CreateBindingArray(GetCorlibManagedClasses().string, sizeof(ManagedString), count, pending);
    if (tags == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        SetManagedArrayObjectElement(tags, i, AsManagedObject(BindingReturnString(settings->buildTags[i])));
    return tags;
}

void Application_SetBuildTags_Custom(BindingArray<ManagedString>& buildTags, ManagedException& pending)
{
    // A null array would otherwise clear the tags: it is refused and the tags stay as they are.
    if (buildTags.Get() == nullptr)
    {
        pending = CreateArgumentNullException("buildTags");
        return;
    }
    BuildSettings* settings = GetBuildSettingsOrNull();
    if (settings == nullptr)
        return;
    dynamic_array<CoreString> tags;
    tags.reserve(buildTags.Length());
    for (uint32_t i = 0; i < buildTags.Length(); ++i)
        tags.push_back(ManagedStringRefToUtf8(*buildTags.At(i, pending)));
    settings->buildTags = tags;
}

ManagedArray CrashReport_GetReports_Custom(ManagedException& pending)
{
    return CreateBindingArray(GetCorlibManagedClasses().string, sizeof(ManagedString), 0, pending);
}
