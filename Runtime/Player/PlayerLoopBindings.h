// Internal calls of TolvoEngine.Experimental.LowLevel.PlayerLoop: the default loop as records, and a script's
// loop handed to the engine. The records cross as arrays of PlayerLoopSystemInternal, whose managed layout is
// checked against the native one before any element is copied.
#pragma once

#include "Runtime/Mono/ManagedHandles.h"

// "The managed PlayerLoopSystemInternal does not match the engine's layout; the player loop is not exchanged."
extern const char* const kPlayerLoopRecordLayoutMessage;
extern const char* const kPlayerLoopNullArrayMessage;

// The two calls as the runtime invokes them.
ManagedArray PlayerLoop_GetDefaultPlayerLoopInternal();
void PlayerLoop_SetPlayerLoopInternal(ManagedArray records);
