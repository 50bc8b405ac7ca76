#include "Runtime/Player/PlayerFrameLoop.h"

#include "Runtime/Player/ApplicationPause.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
void Call(void (*hook)())
{
    if (hook != nullptr)
        hook();
}

bool Quit(const PlayerFrameLoopHooks& hooks, bool force)
{
    Call(hooks.quitStarted);
    const bool quit = hooks.quit != nullptr ? hooks.quit(force) : PlayerQuit(force);
    Call(hooks.quitEnded);
    return quit;
}
} // namespace

void RunPlayerFrameLoop(bool batchMode, const PlayerFrameLoopHooks& hooks)
{
    bool quitRequested = false;
    for (;;)
    {
        // A quit flag standing before the pass was set outside the loop: it ends without asking the game.
        if (!quitRequested && IsQuitRequested())
            quitRequested = true;
        else if (!quitRequested)
        {
            Call(hooks.pumpEvents);
            if (hooks.forcedQuitRequested != nullptr && hooks.forcedQuitRequested())
            {
                Quit(hooks, true);
                return;
            }
            const int32_t pause = GetPlayerPauseState();
            if (pause == kPlayerPaused)
                GetEngineCallbacks().whilePlayerPaused.Invoke();
            else
            {
                if (pause == kPlayerPauseRequested)
                    SetPlayerPause(kPlayerPaused, true);
                // Game code may have cleared it; batch mode holds for the whole run.
                SetIsBatchMode(batchMode);
                Call(hooks.runFrame);
                Call(hooks.frameEnded);
            }
        }
        if (IsQuitRequested())
        {
            if (quitRequested || Quit(hooks, false))
                return;
        }
    }
}
