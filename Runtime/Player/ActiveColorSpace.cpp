// Active colour space query.
#include "Runtime/Player/ActiveColorSpace.h"

#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPropertyTable.h"

int32_t GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsOrNull();
    return settings != nullptr ? settings->GetActiveColorSpace() : kUninitializedColorSpace;
}

namespace
{
// Shader property tables sit below the player: they ask the colour space through the query installed here.
struct InstallShaderColorSpaceQuery
{
    InstallShaderColorSpaceQuery() { SetShaderColorSpaceQuery(&GetActiveColorSpace); }
};
InstallShaderColorSpaceQuery s_InstallShaderColorSpaceQuery;
} // namespace
