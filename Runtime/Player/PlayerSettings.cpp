#include "Runtime/Player/PlayerSettings.h"

// Set when the global game managers load.
static PlayerSettings* s_PlayerSettings = nullptr;

PlayerSettings* GetPlayerSettingsOrNull()
{
    return s_PlayerSettings;
}

PlayerSettings& GetPlayerSettings()
{
    return *s_PlayerSettings;
}
