// Pause, focus and quit of the player.
#include "Runtime/Player/ApplicationPause.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/VirtualFileSystem/AsyncReadManager.h"

namespace
{
int32_t s_PauseState = kPlayerRunning;
bool s_Focus = false;
bool s_QuitRequested = false;
bool s_Quitting = false;
PlayerQuitServices s_QuitServices;

enum : int32_t
{
    kCursorLockPauseBit = 1,
    kCursorLockFocusBit = 4,
};

void SendBoolToAllGameObjects(MessageDescriptor& message, bool value)
{
    MessageData data;
    data.SetInt(value ? 1 : 0, &g_PseudoTypeBool);
    SendMessageToAllActiveGameObjects(message, data);
}

// The managed Application's quit question: true (the quit goes on) when there is no managed side to ask.
bool ScriptsWantToQuit()
{
    if (!IsMonoRuntimeLoaded())
        return true;
    EngineManagedClasses* classes = GetEngineManagedClasses();
    if (classes == nullptr || classes->GetMethod(kEngineClass_Application_Internal_ApplicationWantsToQuit) == nullptr)
        return true;
    return Invoke_Application_Internal_ApplicationWantsToQuit();
}

void ApplyFocus(bool focus)
{
    if (BuildSettings* build = GetBuildSettingsOrNull(); build == nullptr || focus == s_Focus)
        return;
    s_Focus = focus;
    SendBoolToAllGameObjects(kOnApplicationFocus, focus);
}
} // namespace

int32_t GetPlayerPauseState() { return s_PauseState; }
void StorePlayerPauseState(int32_t state) { s_PauseState = state; }

bool SetPlayerPause(int32_t state, bool notify)
{
    if (state == s_PauseState)
        return true;
    if (state == kPlayerPauseRequested && s_PauseState == kPlayerPaused)
        return true;
    if (GetBuildSettingsOrNull() == nullptr)
        return false;
    if (TimeManager* time = static_cast<TimeManager*>(GetGameManagerByIndex(kTimeManagerSlot)))
        time->SetPause(state == kPlayerPaused);
    if (ScreenManager* screen = GetScreenManagerOrNull())
    {
        if (state == kPlayerPaused)
        {
            screen->SetMouseInsideWindow(false);
            screen->SetCursorLockAllowed(false, kCursorLockPauseBit);
        }
        else if (state == kPlayerRunning)
            screen->SetCursorLockAllowed(true, kCursorLockPauseBit);
    }
    s_PauseState = state;
    if (notify && state != kPlayerPauseRequested)
    {
        GetEngineCallbacks().playerPauseChanged.Invoke(state == kPlayerPaused);
        SendBoolToAllGameObjects(kOnApplicationPause, state == kPlayerPaused);
    }
    return true;
}

void SetApplicationFocus(bool focus)
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->SetCursorLockAllowed(focus, kCursorLockFocusBit);
    ApplyFocus(focus);
}

bool GetApplicationFocus() { return s_Focus; }

void SendStartupApplicationMessages()
{
    SendBoolToAllGameObjects(kOnApplicationPause, s_PauseState == kPlayerPaused);
    ScreenManager* screen = GetScreenManagerOrNull();
    const bool focused = screen != nullptr ? screen->GetIsFocused() : true;
    if (screen != nullptr)
        screen->SetCursorLockAllowed(focused, kCursorLockFocusBit);
    if (GetBuildSettingsOrNull() == nullptr)
        return;
    s_Focus = focused;
    SendBoolToAllGameObjects(kOnApplicationFocus, focused);
}

bool GetRunInBackground()
{
    PlayerSettings* player = GetPlayerSettingsOrNull();
    return player != nullptr && player->runInBackground;
}

void SetRunInBackground(bool value)
{
    PlayerSettings* player = GetPlayerSettingsOrNull();
    if (player == nullptr || player->runInBackground == value)
        return;
    player->runInBackground = value;
    if (value)
        SetPlayerPause(kPlayerRunning, true);
}

bool ShouldRunInBackground() { return GetRunInBackground(); }

// The flags live in the input manager, where scripts and the platform set them; before the managers are
// loaded (or in a game without one) the player keeps them itself.
void SetQuitFlags(bool requested, bool quitting)
{
    if (InputManager* input = GetInputManager())
    {
        input->SetShouldQuit(requested);
        input->SetQuitPending(quitting);
        return;
    }
    s_QuitRequested = requested;
    s_Quitting = quitting;
}
bool IsQuitRequested()
{
    InputManager* input = GetInputManager();
    return input != nullptr ? input->GetShouldQuit() : s_QuitRequested;
}
bool IsQuitting()
{
    InputManager* input = GetInputManager();
    return input != nullptr ? input->GetQuitPending() : s_Quitting;
}

PlayerQuitServices& GetPlayerQuitServices() { return s_QuitServices; }

void HandleLowMemory()
{
    GetEngineCallbacks().unusedRoutine.Invoke();
    if (IsMonoRuntimeLoaded())
        Invoke_Application_CallLowMemory();
}

bool ProcessQuitRequest(bool force)
{
    if (GetPlayerSettingsOrNull() == nullptr)
        return true;
    SetQuitFlags(true, true);
    MessageData none;
    SendMessageToAllActiveGameObjects(kOnApplicationQuit, none);
    if (!ScriptsWantToQuit() && !force)
        SetQuitFlags(false, false);
    if (!force && !IsQuitRequested() && !IsQuitting())
        return false;
    if (IsMonoRuntimeLoaded())
        Invoke_Application_Internal_ApplicationQuit();
    if (ScreenManager* screen = GetScreenManagerOrNull())
    {
        screen->SetCursorVisible(true);
        screen->SetMouseInsideWindow(false);
        screen->SetCursorLockMode(0);
        screen->SetCursorLockAllowed(false, kCursorLockPauseBit);
    }
    StopBackgroundLoadingThread();
    GetSceneManager().CancelPendingSceneLoads();
    return true;
}

bool PlayerQuit(bool force)
{
    // A cancelled quit gives back the state it found: a paused player stays paused, a running one was never
    // paused for the subsystems (they were not told), so nothing needs resuming.
    const int32_t found = s_PauseState;
    s_PauseState = kPlayerPaused;
    if (!ProcessQuitRequest(force))
    {
        s_PauseState = found;
        return false;
    }
    GetEngineCallbacks().quitAccepted.Invoke();
    DestroyBackgroundLoadManager();
    PlayerPrefs::Sync();
    if (s_QuitServices.cleanupEngine != nullptr)
        s_QuitServices.cleanupEngine();
    if (s_QuitServices.shutdownPlatformInput != nullptr)
        s_QuitServices.shutdownPlatformInput();
    DestroySerializedObjectManager();
    CleanupAsyncReadManager();
    if (s_QuitServices.shutdownScriptingRuntime != nullptr)
        s_QuitServices.shutdownScriptingRuntime();
    DestroyJobSystem();
    ClearTypeConverters();
    return true;
}
