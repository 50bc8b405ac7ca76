// The player's pause state, focus and quit: passed on to the subsystems that stop or resume and announced to
// scripts ("OnApplicationPause", "OnApplicationFocus", "OnApplicationQuit"). Main thread only.
#pragma once

#include <cstdint>

enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPauseRequested = 1,
    kPlayerPaused = 2,
};

int32_t GetPlayerPauseState();
void StorePlayerPauseState(int32_t state);
// False when refused (no build settings); notify announces states 0 and 2 to the callbacks and scripts.
bool SetPlayerPause(int32_t state, bool notify);

void SetApplicationFocus(bool focus);
bool GetApplicationFocus();
void SendStartupApplicationMessages();

bool GetRunInBackground();
void SetRunInBackground(bool value);
bool ShouldRunInBackground();

// The input manager's two quit flags: requested (the loop leaves) and quitting (the game is shutting down),
// kept by the player until an input manager is loaded.
void SetQuitFlags(bool requested, bool quitting);
bool IsQuitRequested();
bool IsQuitting();

// Asks the scripts; false when the game cancelled a quit that was not forced.
bool ProcessQuitRequest(bool force);
// The whole quit: false when cancelled (the pause state found is restored), true once the engine is down.
bool PlayerQuit(bool force);

// The low-memory callbacks, then the managed Application.CallLowMemory (nothing on this platform calls it).
void HandleLowMemory();

// What the quit shuts down beyond the player's own state, installed by the player process (the engine
// clean-up, the platform input, the scripting runtime); each may be null.
struct PlayerQuitServices
{
    void (*cleanupEngine)() = nullptr;
    void (*shutdownPlatformInput)() = nullptr;
    void (*shutdownScriptingRuntime)() = nullptr;
};
PlayerQuitServices& GetPlayerQuitServices();
