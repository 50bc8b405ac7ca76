// The player's start-up settings: the options `main` reads, the data-folder lookup beside the executable,
// the executable path, the merge of the stored screen preferences with the options, and the exit statuses.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

class PlayerSettings;

// Console lines and log messages of the start-up.
extern const char* const kNoPathFoundMessage;              // "No path found\n"
extern const char* const kSetCurrentDirectoryFormat;       // "Set current directory to %s\n"
extern const char* const kFoundPathFormat;                 // "Found path: %s\n"
extern const char* const kPlayerAlreadyRunningMessage;     // "Player is already running"
extern const char* const kNoDataFolderMessage;             // "There is no data folder\n"
extern const char* const kFailedToInitializePlayerMessage; // "Failed to initialize player\n"
extern const char* const kLoggingToFormat;                 // "Logging to %s\n"
extern const char* const kFailedToInitializeScreenManagerMessage; // "Failed to initialize ScreenManager\n"
extern const char* const kForcedRendererNotSupportedFormat; // "Forced renderer %d is not supported, exiting"
extern const char* const kNoSupportedRenderersMessage;      // "No supported renderers found, exiting"
extern const char* const kNoFirstSceneMessage;              // "There are no scenes in the build: nothing to load"

// Preference keys written by the start-up.
extern const char* const kScreenFullscreenModeKey; // "Screenmanager Fullscreen mode"
extern const char* const kScreenWidthKey;          // "Screenmanager Resolution Width"
extern const char* const kScreenHeightKey;         // "Screenmanager Resolution Height"
extern const char* const kSelectMonitorKey;        // "TolvoSelectMonitor"

enum PlayerExitStatus : int
{
    kPlayerExitNormal = 0,
    kPlayerExitFailure = 1,
    kPlayerExitCleanedLogFailure = 127,
    kPlayerExitScreenManagerFailure = 255,
};

enum : int32_t
{
    kRendererNull = 4,
    kRendererOpenGLCore = 17,
    kRendererVulkan = 21,
};

struct PlayerStartupSettings
{
    bool batchMode = false;
    bool noGraphics = false;
    bool singleInstance = false;
    bool noLog = false;
    bool logFileGiven = false;
    bool popupWindow = false;
    int32_t requestedFullscreen = -1;
    int32_t requestedWidth = -1;
    int32_t requestedHeight = -1;
    int32_t requestedQualityLevel = -1;
    int32_t requestedMonitor = -1;
    int32_t forcedRenderer = -1;
    int32_t openGLCoreLevel = 0;
};

// The process-wide settings `main` fills.
PlayerStartupSettings& GetPlayerStartupSettings();

// Reads the options from the command-line store in their order: numbers through the core decimal parser,
// which saturates instead of overflowing. "screen-fullscreen" stores its preference at once; "logfile" and
// "cleanedLogFile" are only noted here (main opens them). The graphics-device options are main's.
void ReadPlayerStartupOptions(PlayerStartupSettings& settings);
// "screen-quality": a level name (ASCII case ignored) or a number >= 0; -1 when refused.
int32_t ParseScreenQualityOption(const CoreString& value);

// The executable's absolute path: /proc/self/exe; argv[0] (links followed, made absolute against the working
// directory) only when /proc cannot answer. Empty when neither gives a path.
CoreString ResolveExecutablePath(const char* argv0);
// The data folder beside an executable: <folder>/<name>_Data, then DataSource, then Data, the first holding
// "globalgamemanagers" or else "data.tolvo3d"; empty when none does.
CoreString ComputeDataFolder(const CoreString& executablePath);

// The boot configuration: "boot.config" of a found data folder with the arguments after argv[0]; without a
// data folder, or when the file cannot be read, the arguments alone (logging kNoBootConfigMessage).
void ReadPlayerBootConfig(int argc, char** argv, const CoreString& dataFolder);

struct ScreenStartupValues
{
    bool fullscreen = true;
    int32_t width = 0;
    int32_t height = 0;
    int32_t monitor = -1;
};
// Merges the stored screen preferences with the options and stores the result back (player settings may be
// null: defaults then).
ScreenStartupValues MergeScreenPreferences(const PlayerStartupSettings& settings, const PlayerSettings* player);
