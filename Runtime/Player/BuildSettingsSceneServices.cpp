// Scene-list services of the build settings for the scene manager.
#include "Runtime/Player/BuildSettingsSceneServices.h"

#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
int32_t GetSceneCount()
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    return settings != nullptr ? settings->GetSceneCount() : 0;
}

CoreString GetScenePath(int32_t index)
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    if (settings == nullptr || !settings->IsValidBuildIndex(index))
        return CoreString();
    return settings->scenes[static_cast<size_t>(index)];
}

CoreString GetLevelFileName(int32_t index)
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    const CoreString name = settings != nullptr ? settings->GetLevelFileName(index) : CoreString();
    // Data without the parallel name list uses the names every build writes.
    return name.empty() ? Format(kLevelFileNameFormat, index) : name;
}

int32_t FindSceneIndex(const CoreString& name)
{
    return FindSceneIndexByNameOrPath(name);
}
} // namespace

void InstallBuildSettingsSceneServices()
{
    SceneManagerServices& services = GetSceneManagerServices();
    services.getBuildSceneCount = &GetSceneCount;
    services.getBuildScenePath = &GetScenePath;
    services.getBuildLevelFileName = &GetLevelFileName;
    services.findBuildSceneIndex = &FindSceneIndex;
    services.sceneNameToPath = &BuildSettings::SceneNameToPath;
}
