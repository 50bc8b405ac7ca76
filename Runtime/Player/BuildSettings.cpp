#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/BuildSettingsSceneServices.h"
#include "Runtime/Serialize/BuildTypeHashServices.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/EngineVersion.h"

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
bool SameNameIgnoringCase(const char* a, uint32_t aLength, const CoreString& b)
{
    if (aLength != b.size())
        return false;
    for (uint32_t i = 0; i < aLength; ++i)
    {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    }
    return true;
}

// Views into a scene path, so that a lookup over many scenes allocates nothing.
struct PathView
{
    const char* data;
    uint32_t length;
};

// The text after the last '/'.
PathView LastComponent(const CoreString& path)
{
    uint32_t start = path.size();
    while (start > 0 && path[start - 1] != '/')
        --start;
    return PathView{path.data() + start, path.size() - start};
}

// Drops the last '.' of the last component and what follows it.
PathView WithoutExtension(PathView view)
{
    for (uint32_t i = view.length; i > 0; --i)
    {
        if (view.data[i - 1] == '/')
            break;
        if (view.data[i - 1] == '.')
            return PathView{view.data, i - 1};
    }
    return view;
}

// The scene path without its extension and, when it lies in "Assets/", without that first folder.
PathView ShortScenePathView(const CoreString& path)
{
    PathView view = WithoutExtension(PathView{path.data(), path.size()});
    if (StartsWithPath(path, kSceneFolderPrefix))
    {
        uint32_t slash = 0;
        while (slash < view.length && view.data[slash] != '/')
            ++slash;
        view = slash < view.length ? PathView{view.data + slash + 1, view.length - slash - 1}
                                   : PathView{view.data + view.length, 0};
    }
    return view;
}

CoreString ShortScenePath(const CoreString& path)
{
    const PathView view = ShortScenePathView(path);
    return CoreString(view.data, view.length);
}
} // namespace

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Registered once for the process, however many build settings objects are made.
    auto& loaded = GetEngineCallbacks().initializeEngineNoGraphics;
    if (!loaded.IsRegistered(&BuildSettings::PreloadPluginsHandler))
        loaded.Register(&BuildSettings::PreloadPluginsHandler);
}

namespace
{
Hash128 BuiltRuntimeClassHash(const Type* type)
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    return settings != nullptr ? settings->GetRuntimeClassHash(type) : Hash128();
}

Hash128 BuiltScriptTypeHash(const Hash128& scriptIdentity)
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    return settings != nullptr ? settings->GetScriptTypeHash(scriptIdentity) : Hash128();
}
} // namespace

void BuildSettings::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<BuildSettings>("BuildSettings", kClassID, module, false));
    InstallBuildSettingsSceneServices();
    GetBuildTypeHashServices() = BuildTypeHashServices{&BuiltRuntimeClassHash, &BuiltScriptTypeHash};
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
    const PathView bare = WithoutExtension(LastComponent(scenes[static_cast<uint32_t>(index)]));
    return CoreString(bare.data, bare.length);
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
    return FindSceneIndexInList(settings.scenes, name);
}

int32_t FindSceneIndexInList(const dynamic_array<CoreString>& scenes, const CoreString& name)
{
    if (std::memchr(name.data(), '/', name.size()) != nullptr)
    {
        for (uint32_t i = 0; i < scenes.size(); ++i)
        {
            if (SameNameIgnoringCase(scenes[i].data(), scenes[i].size(), name))
                return static_cast<int32_t>(i);
        }
        for (uint32_t i = 0; i < scenes.size(); ++i)
        {
            const PathView shortPath = ShortScenePathView(scenes[i]);
            if (SameNameIgnoringCase(shortPath.data, shortPath.length, name))
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    for (uint32_t i = 0; i < scenes.size(); ++i)
    {
        const PathView bare = WithoutExtension(LastComponent(scenes[i]));
        if (SameNameIgnoringCase(bare.data, bare.length, name))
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
