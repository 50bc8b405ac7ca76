#include "Runtime/Player/BuildSettings.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/EngineVersion.h"
#include "Runtime/Utilities/PathNameUtility.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(BuildSettings)

const char* const kIncompatibleBuildSettingsMessage = "Incompatible build settings.";
const char* const kLevelNotInBuildSettingsMessage =
    "Level %s couldn't be found because it has not been added to the build settings.\nTo add a level to the build "
    "settings use the menu File->Build Settings...";
const char* const kOldestCompatibleBuildVersion = "5.0.0a1";
const char* const kSceneFolderPrefix = "Assets/";
const char* const kSceneFileExtension = ".tolvo";

namespace
{
BuildSettings::PluginPreloader s_PluginPreloader = nullptr;

// Same length, equal with 'A'..'Z' folded.
bool SameNameIgnoringCase(const CoreString& a, const CoreString& b)
{
    if (a.size() != b.size())
        return false;
    for (uint32_t i = 0; i < a.size(); ++i)
    {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    }
    return true;
}

// The scene path without its extension and, when it lies in "Assets/", without that first folder.
CoreString ShortScenePath(const CoreString& path)
{
    const CoreString withoutExtension = DeletePathNameExtension(path);
    if (StartsWithPath(path, kSceneFolderPrefix))
        return DeleteFirstPathNameComponent(withoutExtension);
    return withoutExtension;
}
} // namespace

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Registered once for the process, however many build settings objects are made.
    auto& loaded = GetEngineCallbacks().initializeEngineNoGraphics;
    if (!loaded.IsRegistered(&BuildSettings::PreloadPluginsHandler))
        loaded.Register(&BuildSettings::PreloadPluginsHandler);
}

void BuildSettings::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<BuildSettings>("BuildSettings", kClassID, module, false));
}

void BuildSettings::SetPluginPreloader(PluginPreloader preloader) { s_PluginPreloader = preloader; }

void BuildSettings::PreloadPluginsHandler()
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    if (settings != nullptr && s_PluginPreloader != nullptr && !settings->preloadedPlugins.empty())
        s_PluginPreloader(settings->preloadedPlugins);
}

void BuildSettings::AwakeFromLoad(int mode)
{
    Super::AwakeFromLoad(mode);
    levelFileNames.resize_initialized(scenes.size(), true);
    for (uint32_t i = 0; i < levelFileNames.size(); ++i)
        levelFileNames[i] = Format("level%d", static_cast<int>(i));
}

int32_t BuildSettings::GetSceneIndexOrReport(const CoreString& name) const
{
    const int32_t index = FindSceneIndexByNameOrPath(*this, name);
    if (index == -1)
        ReportLogString(Format(kLevelNotInBuildSettingsMessage, name.c_str()), 0, __FILE__, __LINE__, kLogModeError,
                        0, 0, 0);
    return index;
}

CoreString BuildSettings::GetLevelFileName(int32_t index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= levelFileNames.size())
        return CoreString();
    return levelFileNames[static_cast<uint32_t>(index)];
}

CoreString BuildSettings::GetLevelFileNameForScene(const CoreString& name) const
{
    return GetLevelFileName(FindSceneIndexByNameOrPath(*this, name));
}

CoreString BuildSettings::GetSceneName(int32_t index) const
{
    if (!IsValidBuildIndex(index))
        return CoreString();
    return DeletePathNameExtension(GetLastPathNameComponent(scenes[static_cast<uint32_t>(index)]));
}

CoreString BuildSettings::SceneNameToPath(const CoreString& name)
{
    CoreString result = StartsWithPath(name, kSceneFolderPrefix) ? name : CoreString(kSceneFolderPrefix) + name;
    const uint32_t extensionLength = static_cast<uint32_t>(std::strlen(kSceneFileExtension));
    if (!EndsWithCaseInsensitive(name.data(), name.size(), kSceneFileExtension, extensionLength))
        result += kSceneFileExtension;
    return result;
}

CoreString BuildSettings::ScenePathToName(const CoreString& path)
{
    return ShortScenePath(path);
}

Hash128 BuildSettings::GetRuntimeClassHash(const Type* type) const
{
    const auto it = runtimeClassHashes.find(type);
    return it != runtimeClassHashes.end() ? it->second : Hash128();
}

Hash128 BuildSettings::GetScriptTypeHash(const Hash128& scriptID) const
{
    const auto it = scriptHashes.find(scriptID);
    return it != scriptHashes.end() ? it->second : Hash128();
}

int32_t FindSceneIndexByNameOrPath(const BuildSettings& settings, const CoreString& name)
{
    const dynamic_array<CoreString>& scenes = settings.scenes;
    if (std::memchr(name.data(), '/', name.size()) != nullptr)
    {
        for (uint32_t i = 0; i < scenes.size(); ++i)
        {
            if (SameNameIgnoringCase(scenes[i], name))
                return static_cast<int32_t>(i);
        }
        for (uint32_t i = 0; i < scenes.size(); ++i)
        {
            if (SameNameIgnoringCase(ShortScenePath(scenes[i]), name))
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    for (uint32_t i = 0; i < scenes.size(); ++i)
    {
        if (SameNameIgnoringCase(DeletePathNameExtension(GetLastPathNameComponent(scenes[i])), name))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t FindSceneIndexByNameOrPath(const CoreString& name)
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    return settings != nullptr ? FindSceneIndexByNameOrPath(*settings, name) : -1;
}

bool StartsWithPath(const CoreString& path, const char* prefix)
{
    uint32_t p = static_cast<uint32_t>(std::strlen(prefix));
    if (p != 0 && prefix[p - 1] == '/')
        --p;
    uint32_t n = path.size();
    if (n != 0 && path[n - 1] == '/')
        --n;
    if (p > n)
        return false;
    if (p == 0)
        return true;
    for (uint32_t i = 0; i < p; ++i)
    {
        if (ToLowerAscii(path[i]) != ToLowerAscii(prefix[i]) && path[i] != '/')
            return false;
    }
    return n == p || path[p] == '/' || prefix[p - 1] == '/';
}

bool IsIncompatibleBuildVersion(const CoreString& version)
{
    return EngineVersion(version.c_str()) < EngineVersion(kOldestCompatibleBuildVersion);
}

BuildSettings& GetBuildSettings() { return *GetBuildSettingsOrNull(); }

BuildSettings* GetBuildSettingsOrNull()
{
    return static_cast<BuildSettings*>(GetGameManagerByIndex(kBuildSettingsSlot));
}
