// The player's life: the start-up sequence, the frame loop and the way out. Every return after the runtime
// initialisation goes through RuntimeCleanup; only the cleaned-log and renderer failures leave at once.
#include "Platform/Linux/Player/PlayerMain.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Platform/Linux/Diagnostics/NativeStackTrace.h"
#include "Platform/Linux/Events/PlatformEvents.h"
#include "Platform/Linux/Launcher/Launcher.h"
#include "Platform/Linux/MonoLoader/MonoLoader.h"
#include "Platform/Linux/Player/DebuggerDialog.h"
#include "Platform/Linux/Plugins/NativePluginSearch.h"
#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLGLWindowLibrary.h"
#include "Platform/Linux/Screen/Cursor.h"
#include "Platform/Linux/Screen/DisplayTable.h"
#include "Platform/Linux/Screen/RendererContext.h"
#include "Platform/Linux/Screen/ScreenManagerLinux.h"
#include "Runtime/Player/CursorBindings.h"
#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/BaseClasses/EngineShutdown.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/CleanedLogFile.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Mono/ManagedDomainServices.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/Player/ApplicationPause.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerFrameLoop.h"
#include "Runtime/Player/InstanceLockFile.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerPrefsFolder.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Threads/DebuggingHooks.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/TimeSinceStartup.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"

namespace
{
std::unique_ptr<InstanceLockFile> s_InstanceLock;
PlayerPhaseHook s_PhaseHook = nullptr;

void Phase(PlayerPhase phase)
{
    if (s_PhaseHook != nullptr)
        s_PhaseHook(phase);
}

void InstallPlatformServices()
{
    // The log sits below the platform layer and the file system: what it asks of them is installed here.
    SetNativeStackTraceProvider(&GetNativeStackTrace);
    SetCleanedLogFolderCreator(&CreateDirectoryRecursive);
    SetDefaultApplicationOpener(&OpenWithDefaultApplication);
    SetPingProcessSpawner(&SpawnProcessWithOutput);
    SetLogPlayerSettingsQuery([] { return GetPlayerSettingsOrNull() != nullptr; });
    ModuleRegistry::InstallModuleList(&ModuleRegistry::RegisterAllModules);
    InstallLinuxScreenManager();
    SetPlatformCursorSetter(&SetCursor);
    InstallNativePluginSearch();
    InstallMonoPlatformServices();
    InstallDebuggerDialog();
    PlayerQuitServices& quit = GetPlayerQuitServices();
    quit.cleanupEngine = &CleanupEngine;
    quit.shutdownScriptingRuntime = &ShutdownManagedRuntime;
}

// Step 7: the executable's path, stored in the file system with the current directory set to its folder.
bool StoreExecutablePath(const char* argv0)
{
    const CoreString path = ResolveExecutablePath(argv0);
    if (path.empty())
    {
        ConsolePrintf("%s", kNoPathFoundMessage);
        return false;
    }
    GetFileSystem().SetCurrentDirectory(DeleteLastPathNameComponent(path));
    ConsolePrintf(kFoundPathFormat, path.c_str());
    GetFileSystem().SetApplicationPath(path.c_str());
    return true;
}

bool ApplyStartupResolution()
{
    if (QualitySettings* quality = GetQualitySettingsOrNull())
        quality->AwakeFromLoad(0);
    const PlayerSettingsFields defaults;
    const PlayerSettings* player = GetPlayerSettingsOrNull();
    const PlayerSettingsFields& p = player != nullptr ? static_cast<const PlayerSettingsFields&>(*player) : defaults;
    const int32_t mode = PlayerPrefs::GetInt(CoreString(kScreenFullscreenModeKey), p.fullscreenMode);
    int32_t width = p.defaultScreenWidth;
    int32_t height = p.defaultScreenHeight;
    ScreenManager& screen = GetScreenManager();
    if (PlayerPrefs::HasKey(CoreString(kScreenWidthKey)) && PlayerPrefs::HasKey(CoreString(kScreenHeightKey)))
    {
        width = PlayerPrefs::GetInt(CoreString(kScreenWidthKey), width);
        height = PlayerPrefs::GetInt(CoreString(kScreenHeightKey), height);
    }
    else if (ScreenManager::IsFullscreenMode(mode) && p.defaultIsNativeResolution)
    {
        width = screen.GetCurrentResolution().width;
        height = screen.GetCurrentResolution().height;
    }
    // The window opens at the stored size; the mode is applied right after.
    ScreenManagerLinux& linuxScreen = static_cast<ScreenManagerLinux&>(screen);
    if (linuxScreen.GetMainWindow() == nullptr)
    {
        const int32_t monitor = GetPlayerStartupSettings().requestedMonitor;
        linuxScreen.Initialize(false, width, height, ScreenManager::IsFullscreenMode(mode), monitor, monitor, false);
    }
    const bool result = screen.SetResolutionImmediate(width, height, mode, 0);
    screen.SetCursorVisible(true);
    return result;
}

int RunPlayer(int argc, char** argv)
{
    GetTimeSinceStartup();
    PlayerStartupSettings& settings = GetPlayerStartupSettings();
    ReadPlayerStartupOptions(settings);
    ParseGfxDeviceOptions();
    if (GetForcedGfxRenderer() >= 0)
        settings.forcedRenderer = GetForcedGfxRenderer();
    if (HasCommandLineArgument(CoreString("logfile")))
        OpenLogFile(GetCommandLineValue(CoreString("logfile")).c_str());
    if (HasCommandLineArgument(CoreString(kCleanedLogFileOption)) && !OpenCleanedLogFile())
        std::exit(kPlayerExitCleanedLogFailure);
    StartPlatform();
    if (!StoreExecutablePath(argc > 0 ? argv[0] : nullptr))
        return kPlayerExitFailure;

    const CoreString dataFolder = ComputeDataFolder(GetFileSystem().GetApplicationPath());
    SetDataFolder(dataFolder);
    ReadPlayerBootConfig(argc, argv, dataFolder);

    if (settings.singleInstance || BootConfigHasKey("single-instance"))
    {
        settings.singleInstance = true;
        const CoreString folder = GetPlayerPrefsFolder();
        CreateDirectoryRecursive(folder);
        s_InstanceLock.reset(new InstanceLockFile(folder, GetInstanceLockFileName(dataFolder)));
        if (s_InstanceLock->IsLockedByOther())
        {
            ErrorString(kPlayerAlreadyRunningMessage);
            return kPlayerExitNormal;
        }
    }
    if (settings.noGraphics)
        settings.forcedRenderer = kRendererNull;
    if (settings.forcedRenderer >= 0)
        SetForcedGfxRenderer(settings.forcedRenderer);
    if (dataFolder.empty())
    {
        ConsolePrintf("%s", kNoDataFolderMessage);
        return kPlayerExitFailure;
    }
    Phase(kPlayerPhaseScriptingStart);
    if (LoadMono(dataFolder, argc, const_cast<const char**>(argv)) != 0)
        return kPlayerExitFailure;
    Phase(kPlayerPhaseScriptingEnd);
    PreloadPlugins();
    if (!PlayerInitEngineNoGraphics(dataFolder))
    {
        ConsolePrintf("%s", kFailedToInitializePlayerMessage);
        return kPlayerExitFailure;
    }
    PlayerPrefs::Sync();
    if (!settings.noLog && !settings.logFileGiven)
    {
        const CoreString log = AppendPathName(GetPlayerPrefsFolder(), CoreString("Player.log"));
        CreateDirectoryRecursive(GetPlayerPrefsFolder());
        ConsolePrintf(kLoggingToFormat, log.c_str());
        OpenLogFile(log.c_str());
    }
    MergeScreenPreferences(settings, GetPlayerSettingsOrNull());
    if (!settings.noGraphics)
    {
        // The renderer choice: only the null device exists without a window.
        const int32_t renderer = settings.forcedRenderer;
        if (renderer >= 0 && renderer != kRendererNull)
        {
            ErrorString(Format(kForcedRendererNotSupportedFormat, renderer).c_str());
            std::exit(kPlayerExitFailure);
        }
        if (renderer < 0)
        {
            BuildSettings* build = GetBuildSettingsOrNull();
            bool found = build == nullptr;
            for (int32_t api : build != nullptr ? build->m_GraphicsAPIs : dynamic_array<int32_t>())
                found = found || api == kRendererNull;
            if (!found)
            {
                ErrorString(kNoSupportedRenderersMessage);
                std::exit(kPlayerExitFailure);
            }
            SetForcedGfxRenderer(kRendererNull);
        }
    }
    if (!PlayerInitEngineGraphics(settings.batchMode))
    {
        ConsolePrintf("%s", kFailedToInitializePlayerMessage);
        return kPlayerExitFailure;
    }
    ScreenManagerLinux* screen = static_cast<ScreenManagerLinux*>(GetScreenManagerOrNull());
    if (settings.batchMode || settings.noGraphics)
    {
        if (screen != nullptr)
            screen->InitializeWithoutWindow();
    }
    else
    {
        // Only a player with graphics starts SDL: batch and no-graphics runs need no display. The GL back end
        // reaches the window contexts through SDL from then on.
        if (InitializePlatformSDL())
            InstallSDLGLWindowLibrary();
        if (!ApplyStartupResolution())
            GetScreenManager().SetResolutionImmediate(1024, 768, 0, 0);
        if (settings.requestedQualityLevel >= 0)
            if (QualitySettings* quality = GetQualitySettingsOrNull())
                quality->SetCurrentIndex(settings.requestedQualityLevel, true);
    }
    if (!settings.noGraphics)
        InitializeDisplays();
    ApplyAutomationOptions();
    // The splash needs a window: every headless run, and this window-less player, loads the scene at once.
    PlayerLoadFirstScene(false);
    SendStartupApplicationMessages();
    PlayerFrameLoopHooks hooks;
    hooks.pumpEvents = &PumpPlatformEvents;
    hooks.forcedQuitRequested = &IsForcedQuitRequested;
    hooks.runFrame = &PlayerLoop;
    hooks.quit = &PlayerQuit;
    hooks.frameEnded = [] { Phase(kPlayerPhaseFrameEnd); };
    hooks.quitStarted = [] { Phase(kPlayerPhaseQuitStart); };
    hooks.quitEnded = [] { Phase(kPlayerPhaseQuitEnd); };
    RunPlayerFrameLoop(settings.batchMode, hooks);
    ShutdownPlatform();
    CleanupCursors();
    UninstallSDLGLWindowLibrary();
    ShutdownPlatformSDL();
    PlayerPrefs::Sync();
    return kPlayerExitNormal;
}
} // namespace

void SetPlayerPhaseHook(PlayerPhaseHook hook)
{
    s_PhaseHook = hook;
}

int PlayerMain(int argc, char** argv)
{
    Phase(kPlayerPhaseStart);
    SetupCommandLine(argc, argv);
    InstallPlatformServices();
    RuntimeInitialize();
    const int status = RunPlayer(argc, argv);
    s_InstanceLock.reset();
    RuntimeCleanup();
    return status;
}
