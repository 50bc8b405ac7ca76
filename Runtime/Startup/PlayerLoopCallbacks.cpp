#include "Runtime/Startup/PlayerLoopCallbacks.h"

#include <cstring>

const char* const kPlayerLoopUpdateRectTransformName = "PostLateUpdate/UpdateRectTransform";

const char* const kPlayerLoopEntryNames[kPlayerLoopEntryCount] = {
#define TOLVO_PLAYER_LOOP_ENTRY_NAME(phase, entry) #phase "/" #entry,
    TOLVO_PLAYER_LOOP_ENTRY_LIST(TOLVO_PLAYER_LOOP_ENTRY_NAME)
#undef TOLVO_PLAYER_LOOP_ENTRY_NAME
};

const PlayerLoopPhase kPlayerLoopEntryPhases[kPlayerLoopEntryCount] = {
#define TOLVO_PLAYER_LOOP_ENTRY_PHASE(phase, entry) kPlayerLoopPhase_##phase,
    TOLVO_PLAYER_LOOP_ENTRY_LIST(TOLVO_PLAYER_LOOP_ENTRY_PHASE)
#undef TOLVO_PLAYER_LOOP_ENTRY_PHASE
};

const char* const kPlayerLoopPhaseNames[kPlayerLoopPhaseCount] = {
#define TOLVO_PLAYER_LOOP_PHASE_NAME(phase) #phase,
    TOLVO_PLAYER_LOOP_PHASE_LIST(TOLVO_PLAYER_LOOP_PHASE_NAME)
#undef TOLVO_PLAYER_LOOP_PHASE_NAME
};

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    static PlayerLoopCallbacks s_Callbacks;
    return s_Callbacks;
}

PlayerLoopFunction* GetPlayerLoopEntrySlot(int32_t slot)
{
    if (slot < 0 || slot >= kPlayerLoopEntrySlotCount)
        return nullptr;
    // The static_assert beside the table guarantees one pointer per slot with no padding, in slot order.
    return &GetPlayerLoopCallbacks().Initialization_PlayerUpdateTime + slot;
}

int32_t FindPlayerLoopEntrySlot(const void* pointer)
{
    // Compared as integers: the pointer may come from a script and point anywhere.
    const uintptr_t first = reinterpret_cast<uintptr_t>(GetPlayerLoopEntrySlot(0));
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address < first)
        return -1;
    const uintptr_t offset = address - first;
    if (offset % sizeof(PlayerLoopFunction) != 0 || offset / sizeof(PlayerLoopFunction) >= kPlayerLoopEntrySlotCount)
        return -1;
    return static_cast<int32_t>(offset / sizeof(PlayerLoopFunction));
}

void PlayerLoop_PostLateUpdate_UpdateRectTransform()
{
    if (PlayerLoopFunction function = GetPlayerLoopCallbacks().PostLateUpdate_UpdateRectTransform)
        function();
}
