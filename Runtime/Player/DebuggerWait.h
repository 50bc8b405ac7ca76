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
