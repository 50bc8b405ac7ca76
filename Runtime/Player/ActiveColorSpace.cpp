// Active colour space query.
#include "Runtime/Player/ActiveColorSpace.h"

#include "Runtime/Player/PlayerSettings.h"

int32_t GetActiveColorSpace()
{
    if (GetPlayerSettingsOrNull() == nullptr)
        return kUninitializedColorSpace;
    // The player-settings class (with its serialized m_ActiveColorSpace) arrives with the game managers; until
    // then no settings object can be loaded, so this point is not reached. Replace with
    // GetPlayerSettings().GetActiveColorSpace() when it lands.
    return kUninitializedColorSpace;
}
