// The player's whole life as `main` runs it, and the points a timing program may observe.
#pragma once

enum PlayerPhase
{
    kPlayerPhaseStart,          // entering PlayerMain
    kPlayerPhaseScriptingStart, // before the scripting runtime starts
    kPlayerPhaseScriptingEnd,   // its domain and the engine assemblies are up
    kPlayerPhaseFrameEnd,       // after each player-loop frame
    kPlayerPhaseQuitStart,      // before the quit (the game asked, engine and runtime shut down)
    kPlayerPhaseQuitEnd,        // after it
};
typedef void (*PlayerPhaseHook)(PlayerPhase phase);
// Observed from the same thread, in order; null (the default) observes nothing.
void SetPlayerPhaseHook(PlayerPhaseHook hook);

// The start-up sequence, the frame loop and the clean-up; the process's exit status.
int PlayerMain(int argc, char** argv);
