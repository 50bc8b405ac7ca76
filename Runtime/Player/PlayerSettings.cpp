#include "Runtime/Player/PlayerSettings.h"

#include "Runtime/Logging/LogFile.h"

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

void SetPlayerSettings(PlayerSettings* settings)
{
    s_PlayerSettings = settings;
    SetLogPlayerSettingsLoaded(settings != nullptr);
}
