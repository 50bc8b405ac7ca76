#include "Runtime/Player/PlayerTypes.h"

#include "Runtime/BaseClasses/BaseClassesTypes.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"

void RegisterPlayerTypes(const char* module)
{
    static const RegisterClassFunction kClasses[] = {
        &PlayerSettings::RegisterClass,
        &BuildSettings::RegisterClass,
    };
    RegisterClassList(module, kClasses);

    // The log sits below the player: it asks through this whether the player-settings manager exists.
    SetLogPlayerSettingsQuery([] { return GetPlayerSettingsOrNull() != nullptr; });
}
