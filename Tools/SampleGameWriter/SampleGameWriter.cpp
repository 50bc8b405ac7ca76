// Writes the sample game from objects built in memory, through the fixture writer.
#include "Tools/SampleGameWriter/SampleGameWriter.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/RuntimeInitializeOnLoadManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Tools/SerializedFileWriter/GameManagerFixtures.h"
#include "Tools/SerializedFileWriter/SceneFixtures.h"

const char* const kSampleGameDefaultName = "SampleGame";
const char* const kSampleGameCompanyName = "Tolvo Samples";
const char* const kSampleGameProductName = "Sample Game";
const char* const kSampleGameScriptClass = "SampleCounter";
const char* const kSampleGameAssembly = "Assembly-CSharp.dll";
const char* const kSampleGameSceneName = "Assets/Scenes/Main.tolvo";
const char* const kSampleGameUpdatesPrefKey = "SampleCounter.Updates";

namespace
{
const char* const kManagersFile = "globalgamemanagers";
const char* const kManagerAssetsFile = "globalgamemanagers.assets";
const char* const kFirstLevelFile = "level0";
// The script asset's local identifier in the assets file: after the PreloadData (1).
constexpr int64_t kScriptLocalIdentifier = 2;

// Objects made for one write, deleted with it.
class MadeObjects
{
public:
    ~MadeObjects()
    {
        // The GameObjects take their components with them.
        for (GameObject* go : m_GameObjects)
            DestroyObjectImmediate(go);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DeleteObject(*it);
    }
    template <class T>
    T* Make()
    {
        T* object = static_cast<T*>(
            ProduceObject(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        m_Objects.push_back(object);
        return object;
    }
    void Adopt(GameObject* go) { m_GameObjects.push_back(go); }

private:
    std::vector<Object*> m_Objects;
    std::vector<GameObject*> m_GameObjects;
};

bool Fail(CoreString* error, const CoreString& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

bool CopyTree(const CoreString& from, const CoreString& to, CoreString* error)
{
    std::error_code code;
    std::filesystem::copy(from.c_str(), to.c_str(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          code);
    if (code)
        return Fail(error, CoreString("could not copy ") + from + " to " + to + ": " + code.message().c_str());
    return true;
}

bool WriteManagers(const CoreString& dataFolder, const SampleGameDescription& description, MadeObjects& made,
                   CoreString* error)
{
    PlayerSettings* player = made.Make<PlayerSettings>();
    player->companyName = kSampleGameCompanyName;
    player->productName = kSampleGameProductName;
    // The sample runs headless and must not stop when it has no focus.
    player->runInBackground = true;

    MonoManager* mono = made.Make<MonoManager>();
    dynamic_array<CoreString> assemblies;
    dynamic_array<int32_t> kinds;
    assemblies.push_back(CoreString("TolvoEngine.dll"));
    kinds.push_back(2);
    assemblies.push_back(CoreString("TolvoEngine.CoreModule.dll"));
    kinds.push_back(4);
    assemblies.push_back(CoreString(kSampleGameAssembly));
    kinds.push_back(16);
    mono->SetAssemblyList(assemblies, kinds);

    BuildSettings* build = made.Make<BuildSettings>();
    build->m_Version = kPlayerEngineVersionText;
    if (description.withScene)
        build->scenes.push_back(CoreString(kSampleGameSceneName));
    build->preloadedPlugins = description.preloadedPlugins;
    // The null device: the sample is run headless; a forced renderer decides otherwise.
    build->m_GraphicsAPIs.push_back(4);

    // Headless frames are not paced to a display: no level waits for a vertical blank.
    QualitySettings* quality = made.Make<QualitySettings>();
    for (QualitySetting& level : quality->GetLevelsForEditing())
        level.vSyncCount = 0;

    std::vector<std::pair<int, Object*>> managers = {
        {kPlayerSettingsSlot, player},
        {kInputManagerSlot, made.Make<InputManager>()},
        {kTagManagerSlot, made.Make<TagManager>()},
        {kMonoManagerSlot, mono},
        {kGraphicsSettingsSlot, made.Make<GraphicsSettings>()},
        {kTimeManagerSlot, made.Make<TimeManager>()},
        {kDelayedCallManagerSlot, made.Make<DelayedCallManager>()},
        {kBuildSettingsSlot, build},
        {kQualitySettingsSlot, quality},
        {kRuntimeInitializeOnLoadManagerSlot, made.Make<RuntimeInitializeOnLoadManager>()},
    };
    if (!WriteGameManagersFile(AppendPathName(dataFolder, CoreString(kManagersFile)), managers))
        return Fail(error, CoreString("could not write ") + kManagersFile);
    return true;
}
} // namespace

CoreString GetSampleGameDataFolder(const SampleGameDescription& description)
{
    return AppendPathName(description.outputFolder, description.name + "_Data");
}

bool WriteSampleGame(const SampleGameDescription& description, CoreString* error)
{
    if (description.outputFolder.empty() || description.name.empty())
        return Fail(error, CoreString("no output folder or game name"));
    const CoreString dataFolder = GetSampleGameDataFolder(description);
    if (!CreateDirectoryRecursive(dataFolder))
        return Fail(error, CoreString("could not create ") + dataFolder);
    if (!description.runtimeFolder.empty() && !CopyTree(description.runtimeFolder, dataFolder, error))
        return false;
    if (!description.playerExecutable.empty())
    {
        const CoreString executable = AppendPathName(description.outputFolder, description.name);
        std::error_code code;
        std::filesystem::copy_file(description.playerExecutable.c_str(), executable.c_str(),
                                   std::filesystem::copy_options::overwrite_existing, code);
        if (code)
            return Fail(error, CoreString("could not copy the player: ") + code.message().c_str());
    }

    MadeObjects made;
    if (!WriteManagers(dataFolder, description, made, error))
        return false;

    // The script asset sits in the managers' assets file, preloaded, so it is loaded (and its class bound)
    // before the first scene's behaviours refer to it.
    MonoScript* script = made.Make<MonoScript>();
    script->SetName(kSampleGameScriptClass);
    script->SetClassName(kSampleGameScriptClass);
    script->SetNamespace("");
    script->SetAssemblyName(kSampleGameAssembly);
    if (!WriteGameManagerAssetsFile(AppendPathName(dataFolder, CoreString(kManagerAssetsFile)), {script}, {}))
        return Fail(error, CoreString("could not write ") + kManagerAssetsFile);
    if (!description.withScene)
        return true;

    // The scene refers to the script in the assets file: the script keeps that identity while the level is
    // written, so the reference is stored as an external one.
    SerializedObjectManager& manager = GetSerializedObjectManager();
    manager.BindInstanceID(script->GetInstanceID(),
                           SerializedObjectIdentifier{manager.PathToFileIndex(CoreString(kManagerAssetsFile), true),
                                                      kScriptLocalIdentifier});
    GameObject* counter = CreateGameObject(CoreString("Sample Counter"), "Transform", nullptr);
    made.Adopt(counter);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(ProduceObject(
        MonoBehaviour::GetClassType(), MonoBehaviour::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScriptInstanceID(script->GetInstanceID());
    behaviour->SetEnabled(true);
    counter->AppendComponentWithoutAwake(behaviour);
    if (!WriteLevelFile(AppendPathName(dataFolder, CoreString(kFirstLevelFile)), {counter}, {}))
        return Fail(error, CoreString("could not write ") + kFirstLevelFile);
    return true;
}
