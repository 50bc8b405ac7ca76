// The player's options, data folder, executable path and screen settings.
#include "Runtime/Player/PlayerStartup.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerPrefsStore.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

const char* const kNoPathFoundMessage = "No path found\n";
const char* const kSetCurrentDirectoryFormat = "Set current directory to %s\n";
const char* const kFoundPathFormat = "Found path: %s\n";
const char* const kPlayerAlreadyRunningMessage = "Player is already running";
const char* const kNoDataFolderMessage = "There is no data folder\n";
const char* const kFailedToInitializePlayerMessage = "Failed to initialize player\n";
const char* const kLoggingToFormat = "Logging to %s\n";
const char* const kFailedToInitializeScreenManagerMessage = "Failed to initialize ScreenManager\n";
const char* const kForcedRendererNotSupportedFormat = "Forced renderer %d is not supported, exiting";
const char* const kNoSupportedRenderersMessage = "No supported renderers found, exiting";
const char* const kNoFirstSceneMessage = "There are no scenes in the build: nothing to load";

const char* const kScreenFullscreenModeKey = "Screenmanager Fullscreen mode";
const char* const kScreenWidthKey = "Screenmanager Resolution Width";
const char* const kScreenHeightKey = "Screenmanager Resolution Height";
const char* const kSelectMonitorKey = "TolvoSelectMonitor";

namespace
{
PlayerStartupSettings s_Settings;

// Option numbers saturate at the int32 limits: "-screen-width 4294967596" must not wrap to 300.
int32_t OptionNumber(const CoreString& value)
{
    return ParsePrefInt(value.c_str());
}

CoreString FolderIfItHoldsData(const CoreString& folder)
{
    if (IsFileCreated(AppendPathName(folder, CoreString("globalgamemanagers"))) ||
        IsFileCreated(AppendPathName(folder, CoreString("data.tolvo3d"))))
        return folder;
    return CoreString();
}
} // namespace

PlayerStartupSettings& GetPlayerStartupSettings()
{
    return s_Settings;
}

int32_t ParseScreenQualityOption(const CoreString& value)
{
    static const char* const kLevelNames[] = {"fastest", "fast", "simple", "good", "beautiful", "fantastic"};
    for (int32_t level = 0; level < 6; ++level)
    {
        if (strcasecmp(value.c_str(), kLevelNames[level]) == 0)
            return level;
    }
    const int32_t number = OptionNumber(value);
    return number >= 0 ? number : -1;
}

void ReadPlayerStartupOptions(PlayerStartupSettings& settings)
{
    settings.batchMode = IsBatchMode();
    if (HasCommandLineArgument(CoreString("screen-fullscreen")))
    {
        const CoreString value = GetCommandLineValue(CoreString("screen-fullscreen"));
        if (!value.empty())
        {
            const int32_t mode = OptionNumber(value);
            PlayerPrefs::SetInt(CoreString(kScreenFullscreenModeKey), mode != 0 ? 1 : 3);
            settings.requestedFullscreen = mode;
        }
    }
    if (HasCommandLineArgument(CoreString("screen-width")))
    {
        const int32_t width = OptionNumber(GetCommandLineValue(CoreString("screen-width")));
        if (width > 299)
            settings.requestedWidth = width;
    }
    if (HasCommandLineArgument(CoreString("screen-height")))
    {
        const int32_t height = OptionNumber(GetCommandLineValue(CoreString("screen-height")));
        if (height > 199)
            settings.requestedHeight = height;
    }
    if (HasCommandLineArgument(CoreString("screen-quality")))
    {
        const int32_t level = ParseScreenQualityOption(GetCommandLineValue(CoreString("screen-quality")));
        if (level >= 0)
            settings.requestedQualityLevel = level;
    }
    if (HasCommandLineArgument(CoreString("monitor")))
    {
        // 1-based on the command line; INT_MIN cannot be lowered by one.
        const int32_t monitor = OptionNumber(GetCommandLineValue(CoreString("monitor")));
        settings.requestedMonitor = monitor > INT_MIN ? monitor - 1 : -1;
    }
    if (HasCommandLineArgument(CoreString("nographics")))
    {
        settings.noGraphics = true;
        settings.batchMode = true;
        SetIsBatchMode(true);
    }
    if (HasCommandLineArgument(CoreString("single-instance")))
        settings.singleInstance = true;
    if (HasCommandLineArgument(CoreString("nolog")))
        settings.noLog = true;
    if (HasCommandLineArgument(CoreString("logfile")))
        settings.logFileGiven = true;
    if (HasCommandLineArgument(CoreString("popupwindow")))
        settings.popupWindow = true;
    if (HasCommandLineArgument(CoreString("force-wayland")))
        setenv("SDL_VIDEODRIVER", "wayland", 1);
}

CoreString ResolveExecutablePath(const char* argv0)
{
    // argv[0] is whatever the caller chose (a bare name found through PATH, or anything at all); the kernel's
    // link names the file that runs.
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length > 0)
    {
        buffer[length] = '\0';
        return CoreString(buffer);
    }
    if (argv0 == nullptr || argv0[0] == '\0')
        return CoreString();
    CoreString path(argv0);
    if (path[0] != '/')
    {
        char directory[1024] = {};
        if (getcwd(directory, sizeof(directory)) == nullptr)
            directory[0] = '\0';
        if (path.size() > 2 && path[0] == '.' && path[1] == '/')
            path = path.substr(2);
        path = AppendPathName(CoreString(directory), path);
    }
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    CoreString result(resolved);
    std::free(resolved);
    return result;
}

CoreString ComputeDataFolder(const CoreString& executablePath)
{
    if (executablePath.empty())
        return CoreString();
    const CoreString folder = DeleteLastPathNameComponent(executablePath);
    const CoreString name = DeletePathNameExtension(GetLastPathNameComponent(executablePath));
    const CoreString candidates[] = {name + "_Data", CoreString("DataSource"), CoreString("Data")};
    for (const CoreString& candidate : candidates)
    {
        CoreString found = FolderIfItHoldsData(AppendPathName(folder, candidate));
        if (!found.empty())
            return found;
    }
    return CoreString();
}

void ReadPlayerBootConfig(int argc, char** argv, const CoreString& dataFolder)
{
    const char** arguments = const_cast<const char**>(argc > 0 ? argv + 1 : argv);
    const int count = argc > 0 ? argc - 1 : 0;
    // Only a found data folder is read: an empty one would name "/boot.config".
    if (!dataFolder.empty() && LoadBootConfigFormatted(arguments, count, "%s/%s", dataFolder.c_str(), "boot.config"))
        return;
    LogString(kNoBootConfigMessage);
    InitBootConfigFromCommandLine(arguments, count);
}

ScreenStartupValues MergeScreenPreferences(const PlayerStartupSettings& settings, const PlayerSettings* player)
{
    const PlayerSettingsFields defaults;
    const PlayerSettingsFields& p = player != nullptr ? static_cast<const PlayerSettingsFields&>(*player) : defaults;
    ScreenStartupValues values;
    const int32_t mode = PlayerPrefs::GetInt(CoreString(kScreenFullscreenModeKey), p.fullscreenMode);
    bool native = false;
    if (mode >= -1 && mode <= 2)
    {
        values.fullscreen = true;
        native = p.defaultIsNativeResolution;
    }
    else
        values.fullscreen = false;
    values.width = PlayerPrefs::GetInt(CoreString(kScreenWidthKey), p.defaultScreenWidth);
    values.height = PlayerPrefs::GetInt(CoreString(kScreenHeightKey), p.defaultScreenHeight);
    values.monitor = PlayerPrefs::GetInt(CoreString(kSelectMonitorKey), -1);

    if (settings.requestedFullscreen >= 0)
        values.fullscreen = settings.requestedFullscreen != 0;
    if (settings.requestedWidth > 0)
        values.width = settings.requestedWidth;
    if (settings.requestedHeight > 0)
        values.height = settings.requestedHeight;
    if (settings.requestedMonitor >= 0)
        values.monitor = settings.requestedMonitor;

    const bool storedSize =
        PlayerPrefs::HasKey(CoreString(kScreenWidthKey)) && PlayerPrefs::HasKey(CoreString(kScreenHeightKey));
    if (native && !storedSize && settings.requestedWidth <= 0 && settings.requestedHeight <= 0)
    {
        values.width = values.height = -1;
        values.fullscreen = true;
    }
    PlayerPrefs::SetInt(CoreString(kScreenWidthKey), values.width);
    PlayerPrefs::SetInt(CoreString(kScreenHeightKey), values.height);
    PlayerPrefs::SetInt(CoreString(kScreenFullscreenModeKey), values.fullscreen ? 1 : 3);
    PlayerPrefs::SetInt(CoreString(kSelectMonitorKey), values.monitor);
    return values;
}
