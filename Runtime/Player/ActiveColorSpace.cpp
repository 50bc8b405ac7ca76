// Active colour space query.
#include "Runtime/Player/ActiveColorSpace.h"

#include "Runtime/Player/PlayerSettings.h"

int32_t GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsOrNull();
    return settings != nullptr ? settings->GetActiveColorSpace() : kUninitializedColorSpace;
}
