#include "Runtime/Startup/PlayerLoopCallbacks.h"

const char* const kPlayerLoopUpdateRectTransformName = "PostLateUpdate/UpdateRectTransform";

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    static PlayerLoopCallbacks s_Callbacks;
    return s_Callbacks;
}

void PlayerLoop_PostLateUpdate_UpdateRectTransform()
{
    if (PlayerLoopFunction function = GetPlayerLoopCallbacks().PostLateUpdate_UpdateRectTransform)
        function();
}
