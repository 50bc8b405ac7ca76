// Quit signals of the headless player.
#include "Platform/Linux/Events/PlatformEvents.h"

#include <csignal>
#include <cstring>

#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLFunctions.h"
#include "Platform/Linux/Screen/ScreenManagerLinux.h"
#include "Runtime/Player/ApplicationPause.h"

namespace
{
// Written by the handler only; sig_atomic_t is the one type a handler may store to.
volatile sig_atomic_t s_SignalCount = 0;
bool s_FirstSignalHandled = false;
bool s_ForcedQuit = false;

void OnQuitSignal(int)
{
    // Saturates: a storm of signals cannot wrap the count back to "none".
    if (s_SignalCount < 2)
        s_SignalCount = s_SignalCount + 1;
}
} // namespace

bool StartPlatform()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return true;
}

void ShutdownPlatform()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// The window's events while SDL runs: a close asks the game to quit, size changes and display moves reach the
// screen manager. Nothing happens in a player without graphics, where SDL never started.
static void PumpWindowEvents()
{
    if (!AreSDLFunctionsLoaded())
        return;
    ScreenManagerLinux* screen = static_cast<ScreenManagerLinux*>(GetScreenManagerOrNull());
    if (screen == nullptr || screen->GetMainWindow() == nullptr)
        return;
    SDL_Event event;
    while (PollSDLEvent(&event))
    {
        if (event.type == SDL_QUIT)
            SetQuitFlags(true, true);
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            screen->OnWindowResized(event.window.data1, event.window.data2);
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MOVED)
            screen->SetCurrentDisplay(GetSDLWindowDisplayIndex(screen->GetMainWindow()));
    }
}

void PumpPlatformEvents()
{
    PumpWindowEvents();
    const int count = s_SignalCount;
    if (count >= 1 && !s_FirstSignalHandled)
    {
        s_FirstSignalHandled = true;
        SetQuitFlags(true, true);
    }
    if (count >= 2)
        s_ForcedQuit = true;
}

bool IsForcedQuitRequested() { return s_ForcedQuit; }
int GetReceivedQuitSignalCount() { return s_SignalCount; }

void ResetPlatformEventsForTests()
{
    s_SignalCount = 0;
    s_FirstSignalHandled = false;
    s_ForcedQuit = false;
}
