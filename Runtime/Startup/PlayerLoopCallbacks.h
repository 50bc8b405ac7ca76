// `PlayerLoopCallbacks`: the slots of native player-loop functions that classes install at their
// initialisation and the frame loop calls. Only the slots something installs so far are here.
#pragma once

// "PostLateUpdate/UpdateRectTransform": runs every frame in PostLateUpdate, before
// "PostLateUpdate/UpdateCanvasRectTransform".
extern const char* const kPlayerLoopUpdateRectTransformName;

typedef void (*PlayerLoopFunction)();

struct PlayerLoopCallbacks
{
    PlayerLoopFunction PostLateUpdate_UpdateRectTransform = nullptr;
};

PlayerLoopCallbacks& GetPlayerLoopCallbacks();

// Once per frame on the main thread; does nothing while the slot is empty.
void PlayerLoop_PostLateUpdate_UpdateRectTransform();
