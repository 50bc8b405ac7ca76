// The debugger wait at start-up: whether the player gives a debugger the chance to attach before it goes on.
// The dialog itself belongs to the native plug-in start-up; these are the keys and the switch it reads.
#pragma once

#include "Runtime/BaseClasses/BootConfig.h"

extern const char* const kGiveChanceToAttachDebuggerVariable; // "TOLVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER"

extern const BootConfigParameter<bool> g_WaitForNativeDebugger;  // "wait-for-native-debugger", false
extern const BootConfigParameter<bool> g_WaitForManagedDebugger; // "wait-for-managed-debugger", false

// The environment variable, when set, asks for both waits without reading the keys.
bool ShouldWaitForNativeDebugger();
bool ShouldWaitForManagedDebugger();

extern const char* const kNativeDebuggerWaitMessage;  // "You can attach a native debugger now if you want"
extern const char* const kManagedDebuggerWaitMessage; // "You can attach a managed debugger now if you want"

// Shows a blocking dialog with the message and returns when it closes; the platform installs it (the player
// runs "zenity"). Without one the waits return at once.
typedef void (*DebuggerDialogRunner)(const char* message);
void SetDebuggerDialogRunner(DebuggerDialogRunner runner);
// Each wait happens at most once per process, when asked for, on a thread of its own that the caller waits for.
void WaitForNativeDebugger();
void WaitForManagedDebugger();
// Lets a test see the waits again.
void ResetDebuggerWaitsForTests();
