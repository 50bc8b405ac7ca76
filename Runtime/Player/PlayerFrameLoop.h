// The frame loop of `main`: platform events, one player-loop frame per pass (none while paused), and the quit
// handshake with the game. What belongs to the platform and the timing observers comes in as hooks.
#pragma once

struct PlayerFrameLoopHooks
{
    void (*pumpEvents)() = nullptr;
    // True once the platform wants the quit without asking the game (a second quit signal).
    bool (*forcedQuitRequested)() = nullptr;
    void (*runFrame)() = nullptr;     // PlayerLoop
    bool (*quit)(bool force) = nullptr; // PlayerQuit
    void (*frameEnded)() = nullptr;
    void (*quitStarted)() = nullptr;
    void (*quitEnded)() = nullptr;
};

// Runs passes until a quit is accepted (or a quit flag stood before a pass, which ends the loop unasked).
void RunPlayerFrameLoop(bool batchMode, const PlayerFrameLoopHooks& hooks);
