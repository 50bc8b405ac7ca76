// Engine start and shutdown of the player.
#include "Runtime/Player/EngineInitialization.h"

#include "Runtime/BaseClasses/EngineShutdown.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GlobalGameManagers.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceFactory.h"
#include "Runtime/Graphics/RenderTexture/GfxDeviceGraphicsServices.h"
#include "Runtime/Graphics/Texture/GLTextureSettings.h"
#include "Runtime/Player/ActiveColorSpace.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/CoreModuleTypes.h"
#include "Runtime/Player/DebuggerWait.h"
#include "Runtime/Player/PlayerInputServices.h"
#include "Runtime/Player/PlayerGfxDeviceServices.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCoreCallbacks.h"
#include "Runtime/Player/PlayerRenderingServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/EngineVersionText.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/AsyncReadManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

const char* const kInitializeEngineFailedMessage = "PlayerInitEngineNoGraphics: InitializeEngine failed\n";
const char* const kNoGlobalGameManagersFormat = "No GlobalGameManagers file was found at %s, quitting player!\n";
const char* const kNoGraphicsSettingsLoadFailedFormat = "PlayerInitEngineNoGraphics settings: %s\n";
const char* const kInitializeEngineGraphicsFailedMessage =
    "PlayerInitEngineGraphics: InitializeEngineGraphics failed\n";
const char* const kGraphicsManagersLoadFailedFormat = "PlayerInitEngineGraphics: %s\n";

namespace
{
bool s_RuntimeInitialized = false;
bool s_GraphicsInitialized = false;
const char* const kGlobalGameManagersFile = "globalgamemanagers";
const char* const kGlobalGameManagerAssetsFile = "globalgamemanagers.assets";
} // namespace

void RuntimeInitialize()
{
    if (s_RuntimeInitialized)
        return;
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    s_RuntimeInitialized = true;
    CreateFileSystem();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void RuntimeCleanup()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    DestroyFileSystem();
    ReleaseAllPlayerLoops();
}

bool IsRuntimeInitialized() { return s_RuntimeInitialized; }

void RegisterBuiltinResourceRemaps(const CoreString& dataFolder)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    manager.SetPathRemap(CoreString("library/tolvo default resources"),
                         AppendPathName(dataFolder, CoreString("Resources/tolvo default resources")));
    manager.SetPathRemap(CoreString("resources/tolvo_builtin_extra"), CoreString("Resources/tolvo_builtin_extra"));
}

bool InitializeEngine()
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    RegisterCoreModuleTypes();
    TypeRegistry::Get()->AssignRuntimeTypeIndices(Object::GetClassType());
    SerializedObjectFile::BuildFormerClassIDTable();
    InitializeAsyncReadManager();
    GetMessageDispatchTable().Initialize(Object::GetClassType());
    GameManagerTable::InitializeTypes(GetGameManagerTable());
    ModuleRegistry& modules = ModuleRegistry::Get();
    ModuleRegistry::RegisterInstalledModules();
    modules.GetInitializeCallbacks().Invoke();
    InitScreenManager();
    TypeRegistry::Get()->RunClassInitCallbacks();
    RegisterCorePlayerLoopCallbacks();
    // The frame's input steps and the intermediate renderers' clearing reach their subsystems through these.
    InstallInputPlayerLoopServices();
    InstallIntermediateRendererServices();
    return true;
}

bool PlayerInitEngineNoGraphics(const CoreString& dataFolder)
{
    WaitForNativeDebugger();
    GetFileSystem().SetCurrentDirectory(dataFolder);
    RegisterBuiltinResourceRemaps(dataFolder);
    if (!InitializeEngine())
    {
        ConsolePrintf("%s", kInitializeEngineFailedMessage);
        return false;
    }
    if (!IsFileCreated(AppendPathName(dataFolder, CoreString(kGlobalGameManagersFile))))
    {
        ConsolePrintf(kNoGlobalGameManagersFormat, dataFolder.c_str());
        return false;
    }
    const CoreString error = LoadEarlyGlobalGameManagers(CoreString(kGlobalGameManagersFile));
    if (!error.empty())
    {
        ConsolePrintf(kNoGraphicsSettingsLoadFailedFormat, error.c_str());
        return false;
    }
    GetEngineCallbacks().initializeEngineNoGraphics.Invoke();
    return true;
}

bool InitializeEngineGraphics(bool batchMode)
{
    (void)batchMode;
    if (s_GraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", GetEngineVersionWithRevision());
    // The device reads the build's renderer list and installs its graphics-side services through these.
    InstallGfxDevicePlayerServices();
    InstallGfxDeviceGraphicsServices();
    // Textures pass their stored colour space to the device only when the project renders in linear.
    SetTextureActiveColorSpaceQuery(GetActiveColorSpace);
    if (CreateGfxDevice() == nullptr)
        return false;
    CreateJobSystem();
    CreateGlobalShaderState();
    GetEngineCleanupHooks().destroyGlobalShaderState = &DestroyGlobalShaderState;
    TypeRegistry::Get()->RunClassPostGraphicsInitCallbacks();
    GetMessageDispatchTable().CheckParameterTypes();
    s_GraphicsInitialized = true;
    GetEngineCallbacks().initializeEngineGraphics.Invoke();
    return true;
}

bool PlayerInitEngineGraphics(bool batchMode)
{
    if (!InitializeEngineGraphics(batchMode))
    {
        ConsolePrintf("%s", kInitializeEngineGraphicsFailedMessage);
        return false;
    }
    WaitForManagedDebugger();
    // Every global manager the early load left (the scripting manager among them), then the preloaded assets.
    const CoreString error =
        LoadGlobalGameManagers(kGlobalGameManagersFile, kGlobalGameManagerAssetsFile, 0xFFFFFFFFu);
    if (!error.empty())
    {
        ConsolePrintf(kGraphicsManagersLoadFailedFormat, error.c_str());
        return false;
    }
    GetEngineCallbacks().playerInitializeGraphics.Invoke();
    return true;
}

LoadSceneOperation* LoadFirstLevel(bool async)
{
    BuildSettings* build = GetBuildSettingsOrNull();
    if (build == nullptr || build->GetSceneCount() == 0)
    {
        // Nothing to take the first entry of: the frame loop still runs, with the empty scene.
        ErrorString(kNoFirstSceneMessage);
        return nullptr;
    }
    if (TimeManager* time = static_cast<TimeManager*>(GetGameManagerByIndex(kTimeManagerSlot)))
        time->ResetTime();
    return GetSceneManager().LoadFirstScene(!async);
}

LoadSceneOperation* PlayerLoadFirstScene(bool async)
{
    GetSceneManager().CreateAndActivateEmptyScene();
    GetEngineCallbacks().beforeFirstFrame.Invoke();
    return LoadFirstLevel(async);
}
