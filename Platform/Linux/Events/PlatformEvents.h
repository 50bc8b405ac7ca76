// The Linux platform layer's start, event pump and shutdown as the headless player has them: no SDL yet, so
// the only events are SIGTERM and SIGINT. The handler only counts; the pump turns the first signal into a quit
// request the game is asked about (as for a window close) and a second one into a forced quit.
#pragma once

// Installs the signal handlers; always succeeds (its result is ignored by main, as the SDL start's will be).
bool StartPlatform();
void ShutdownPlatform();
// Pumps the window's events (when SDL runs), then reads the signal count: the first signal sets the input manager's quit flags once.
void PumpPlatformEvents();
// True once a second signal arrived: the loop quits without asking the game.
bool IsForcedQuitRequested();
// The signals counted so far (tests).
int GetReceivedQuitSignalCount();
void ResetPlatformEventsForTests();
