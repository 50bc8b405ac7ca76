// The scene list, the active scene, load resolution, unloading, merging and the single-load clean-up.
#include "Runtime/Loading/SceneManager.h"

#include <chrono>

#include "Runtime/BaseClasses/AssetBundleModuleInterface.h"
#include "Runtime/BaseClasses/EngineShutdown.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/SceneUnloadOperations.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kInvalidSceneNameFormat =
    "Cannot load scene: Invalid scene name (empty string) and invalid build index %d";
const char* const kSceneNotInBuildFormat =
    "Scene '%s' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not "
    "been loaded.\nTo add a scene to the build settings use the menu File->Build Settings...";
const char* const kSceneIndexNotInBuildFormat =
    "Scene with build index: %d couldn't be loaded because it has not been added to the build settings.\nTo add a "
    "scene to the build settings use the menu File->Build Settings...";
const char* const kUnloadLastSceneFormat =
    "Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
    "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.";
const char* const kDontDestroyOnLoadRootMessage =
    "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.";
const char* const kUnloadTimeFormat = "UnloadTime: %f ms\n";
const char* const kDontDestroyOnLoadSceneName = "DontDestroyOnLoad";
const char* const kLevelFileNameFormat = "level%d";
const char* const kSharedAssetsFileNameFormat = "sharedassets%d.assets";

namespace
{
SceneManager* g_SceneManager = nullptr;

void CreateSceneManagerCallback(void*)
{
    GetSceneManager();
}

void DestroySceneManagerCallback(void*)
{
    DestroySceneManager();
}

RegisterRuntimeInitializeAndCleanup s_SceneManagerRegistration(&CreateSceneManagerCallback,
                                                               &DestroySceneManagerCallback, 0);

bool EqualsIgnoringCase(const CoreString& a, const CoreString& b)
{
    return a.size() == b.size() && StrICmp(a.c_str(), b.c_str()) == 0;
}
} // namespace

SceneManagerServices& GetSceneManagerServices()
{
    static SceneManagerServices s_Services;
    return s_Services;
}

SceneManager& GetSceneManager()
{
    if (g_SceneManager == nullptr)
        g_SceneManager = TOLVO_NEW(SceneManager, kMemSceneManager)(kMemSceneManager);
    return *g_SceneManager;
}

void DestroySceneManager()
{
    if (g_SceneManager == nullptr)
        return;
    TOLVO_DELETE(g_SceneManager, kMemSceneManager);
    g_SceneManager = nullptr;
}

SceneManager::SceneManager(MemoryLabel label)
    : m_Label(label),
      m_DontDestroyOnLoadScene(Object::NextInstanceID(), label, CoreString(kDontDestroyOnLoadSceneName),
                               CoreString(), GUID(), -1)
{
    m_DontDestroyOnLoadScene.SetLoadState(kSceneLoaded);
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.unusedAssetsUnload.Register(&SceneManager::MarkLevelManagers, this);
    callbacks.sceneUnloaded.Register(&SceneManager::NotifySceneUnloaded);
    callbacks.activeSceneChanged.Register(&SceneManager::NotifyActiveSceneChanged);
}

SceneManager::~SceneManager()
{
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.unusedAssetsUnload.Unregister(&SceneManager::MarkLevelManagers, this);
    callbacks.sceneUnloaded.Unregister(&SceneManager::NotifySceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&SceneManager::NotifyActiveSceneChanged);
    // The lists' references go with the manager, so no record outlives it unowned.
    for (LoadedScene* scene : m_PendingLoads)
        scene->Release();
    for (LoadedScene* scene : m_Scenes)
        scene->Release();
}

void SceneManager::MarkLevelManagers(const void* userData, UnloadMarkingState& state)
{
    for (LoadedScene* scene : static_cast<const SceneManager*>(userData)->m_Scenes)
        scene->MarkLevelManagersReachable(state);
}

void SceneManager::NotifySceneUnloaded(int32_t handle)
{
    if (const ScriptingRuntimeServices* runtime = GetScriptingRuntimeServices())
    {
        if (runtime->sceneUnloaded != nullptr)
            runtime->sceneUnloaded(handle);
    }
}

void SceneManager::NotifyActiveSceneChanged(LoadedScene* previous, LoadedScene* current)
{
    if (const ScriptingRuntimeServices* runtime = GetScriptingRuntimeServices())
    {
        if (runtime->activeSceneChanged != nullptr)
            runtime->activeSceneChanged(previous != nullptr ? previous->GetHandle() : 0,
                                        current != nullptr ? current->GetHandle() : 0);
    }
}

bool SceneManager::RemoveFrom(dynamic_array<LoadedScene*>& list, LoadedScene* scene)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == scene)
        {
            list.erase(list.begin() + i);
            scene->Release();
            return true;
        }
    }
    return false;
}

LoadedScene* SceneManager::GetSceneByHandle(int32_t handle)
{
    if (handle == 0)
        return nullptr;
    for (LoadedScene* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    return handle == m_DontDestroyOnLoadScene.GetHandle() ? &m_DontDestroyOnLoadScene : nullptr;
}

LoadedScene* SceneManager::GetSceneByPath(const CoreString& path) const
{
    for (LoadedScene* scene : m_Scenes)
    {
        if (scene->GetPath() == path)
            return scene;
    }
    return nullptr;
}

LoadedScene* SceneManager::GetSceneByName(const CoreString& name) const
{
    const bool hasSlash = name.find('/') != CoreString::npos;
    for (LoadedScene* scene : m_Scenes)
    {
        const CoreString candidate = hasSlash ? scene->GetName() : GetLastPathNameComponent(scene->GetName());
        if (EqualsIgnoringCase(candidate, name))
            return scene;
    }
    return nullptr;
}

LoadedScene* SceneManager::GetSceneByBuildIndex(int32_t buildIndex) const
{
    for (LoadedScene* scene : m_Scenes)
    {
        if (scene->GetBuildIndex() == buildIndex)
            return scene;
    }
    return nullptr;
}

void SceneManager::GetLoadedScenes(dynamic_array<LoadedScene*>& out) const
{
    for (LoadedScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() != kSceneNotLoaded)
            out.push_back(scene);
    }
}

LoadedScene* SceneManager::GetSceneAt(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Scenes.size() ? m_Scenes[static_cast<size_t>(index)]
                                                                       : nullptr;
}

LoadedScene* SceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return GetIntegratingSceneTop();
}

bool SceneManager::SetActiveScene(LoadedScene* scene)
{
    if (scene == nullptr || scene->GetLoadState() != kSceneLoaded)
        return false;
    return SetActiveSceneInternal(scene);
}

bool SceneManager::SetActiveSceneInternal(LoadedScene* scene)
{
    if (scene == m_ActiveScene)
        return false;
    LoadedScene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    if (scene == nullptr)
        return true;
    scene->ActivateLevelManagers();
    GetEngineCallbacks().activeSceneChanged.Invoke(previous, scene);
    return true;
}

bool ResolveSceneLoadInfo(const CoreString& name, int32_t buildIndex, SceneLoadInfo& out)
{
    out = SceneLoadInfo();
    const SceneManagerServices& services = GetSceneManagerServices();
    if (buildIndex == -1)
    {
        if (AssetBundleModuleInterface* bundles = GetAssetBundleModuleInterface())
        {
            CoreString scenePath, levelPath, sharedPath;
            SerializedObjectManager& files = GetSerializedObjectManager();
            if (bundles->GetSceneFilesFromLoadedBundles(name, scenePath, levelPath, sharedPath) &&
                files.IsStreamLoaded(levelPath) && files.IsStreamLoaded(sharedPath))
            {
                out.scenePath = scenePath;
                out.levelPath = levelPath;
                out.sharedAssetsPath = sharedPath;
                return true;
            }
        }
        buildIndex = services.findBuildSceneIndex != nullptr ? services.findBuildSceneIndex(name) : -1;
    }
    out.buildIndex = buildIndex;
    const int32_t count = services.getBuildSceneCount != nullptr ? services.getBuildSceneCount() : 0;
    // Unsigned: a negative index is never inside the list.
    if (static_cast<uint32_t>(buildIndex) >= static_cast<uint32_t>(count))
        return false;
    out.scenePath = services.getBuildScenePath(buildIndex);
    out.levelPath = services.getBuildLevelFileName != nullptr ? services.getBuildLevelFileName(buildIndex)
                                                              : Format(kLevelFileNameFormat, buildIndex);
    if (out.scenePath.empty() && out.levelPath.empty())
        return false;
    out.sharedAssetsPath = Format(kSharedAssetsFileNameFormat, buildIndex);
    return true;
}

bool CanLoadSceneFromAssetBundles(const CoreString& name)
{
    AssetBundleModuleInterface* bundles = GetAssetBundleModuleInterface();
    if (bundles == nullptr)
        return false;
    CoreString scenePath, levelPath, sharedPath;
    SerializedObjectManager& files = GetSerializedObjectManager();
    return bundles->GetSceneFilesFromLoadedBundles(name, scenePath, levelPath, sharedPath) &&
           files.IsStreamLoaded(levelPath) && files.IsStreamLoaded(sharedPath);
}

LoadSceneOperation* SceneManager::LoadSceneByNameOrIndex(const CoreString& name, int32_t buildIndex,
                                                         SceneLoadMode mode, bool mustComplete)
{
    SceneLoadInfo info;
    if (!ResolveSceneLoadInfo(name, buildIndex, info))
    {
        if (buildIndex < 0 && name.empty())
            ErrorString(Format(kInvalidSceneNameFormat, buildIndex).c_str());
        else if (buildIndex < 0)
            ErrorString(Format(kSceneNotInBuildFormat, name.c_str()).c_str());
        else
            ErrorString(Format(kSceneIndexNotInBuildFormat, buildIndex).c_str());
        return nullptr;
    }
    LoadedScene* scene = CreateLoadedScene(Object::NextInstanceID(), kMemSceneManager, info.scenePath,
                                           info.sharedAssetsPath, GUID(), info.buildIndex);
    m_Scenes.push_back(scene);
    return QueueSceneLoad(scene, info.levelPath, mode, mustComplete);
}

LoadSceneOperation* SceneManager::LoadSceneAsync(const CoreString& scenePath, const CoreString& levelPath,
                                                 const CoreString& sharedAssetsPath, const GUID& guid,
                                                 int32_t buildIndex, SceneLoadMode mode, bool mustComplete,
                                                 LoadedScene** outScene)
{
    LoadedScene* scene =
        CreateLoadedScene(Object::NextInstanceID(), kMemSceneManager, scenePath, sharedAssetsPath, guid, buildIndex);
    m_Scenes.push_back(scene);
    if (outScene != nullptr)
        *outScene = scene;
    return QueueSceneLoad(scene, levelPath, mode, mustComplete);
}

LoadedScene* SceneManager::LoadSceneSync(const CoreString& scenePath, const CoreString& levelPath,
                                         const CoreString& sharedAssetsPath, const GUID& guid, int32_t buildIndex,
                                         SceneLoadMode mode)
{
    LoadedScene* scene = nullptr;
    LoadSceneOperation* operation =
        LoadSceneAsync(scenePath, levelPath, sharedAssetsPath, guid, buildIndex, mode, true, &scene);
    GetBackgroundLoadManager().WaitForAllOperations();
    operation->Release();
    return scene;
}

LoadSceneOperation* SceneManager::QueueSceneLoad(LoadedScene* scene, const CoreString& levelPath,
                                                 SceneLoadMode mode, bool mustComplete)
{
    LoadSceneOperation* operation =
        CreateAsyncOperation<LoadSceneOperation>(kMemFile, scene, levelPath, mode, mustComplete);
    scene->SetLoadState(kSceneLoading);
    scene->Retain();
    m_PendingLoads.push_back(scene);
    BackgroundLoadManager& loads = GetBackgroundLoadManager();
    loads.QueueOperation(operation);
    if (mode == kSceneLoadSingle || static_cast<int32_t>(mode) == 3)
        QueueUnloadUnusedAssets(true)->Release();
    return operation;
}

void SceneManager::SceneLoadFinished(LoadedScene* scene, SceneLoadMode mode)
{
    LoadedScene* top = GetIntegratingSceneTop();
    if (top != nullptr)
        top->SetLoadState(kSceneLoaded);
    RemoveFrom(m_PendingLoads, scene);
    if (!m_IntegrationStack.empty())
        m_IntegrationStack.pop_back();
    if (m_ActiveScene == nullptr && top != nullptr && top->GetLoadState() == kSceneLoaded)
        SetActiveSceneInternal(top);
    if (const ScriptingRuntimeServices* runtime = GetScriptingRuntimeServices())
    {
        if (runtime->sceneLoaded != nullptr)
            runtime->sceneLoaded(scene->GetHandle(), mode);
    }
}

LoadedScene* SceneManager::CreateScene()
{
    LoadedScene* scene =
        CreateLoadedScene(Object::NextInstanceID(), kMemSceneManager, CoreString(), CoreString(), GUID(), -1);
    m_Scenes.push_back(scene);
    scene->CreateDefaultLevelManagers();
    scene->SetLoadState(kSceneLoaded);
    return scene;
}

void SceneManager::CreateAndActivateEmptyScene()
{
    SetActiveSceneInternal(CreateScene());
}

LoadSceneOperation* SceneManager::LoadFirstScene(bool synchronous)
{
    m_DontDestroyOnLoadScene.DetachAllRoots();
    const SceneManagerServices& services = GetSceneManagerServices();
    const bool listed = services.getBuildSceneCount != nullptr && services.getBuildSceneCount() > 0;
    const CoreString path = listed ? services.getBuildScenePath(0) : CoreString();
    const CoreString level = Format(kLevelFileNameFormat, 0);
    const CoreString shared = Format(kSharedAssetsFileNameFormat, 0);
    if (synchronous)
    {
        LoadSceneSync(path, level, shared, GUID(), 0, kSceneLoadFirstScene);
        return nullptr;
    }
    return LoadSceneAsync(path, level, shared, GUID(), 0, kSceneLoadFirstScene, false, nullptr);
}

bool SceneManager::CanUnloadScene(LoadedScene* scene) const
{
    bool listed = false;
    int loaded = 0;
    for (LoadedScene* s : m_Scenes)
    {
        listed = listed || s == scene;
        loaded += s->GetLoadState() == kSceneLoaded ? 1 : 0;
    }
    if (!listed)
        return false;
    switch (scene->GetLoadState())
    {
        case kSceneNotLoaded: return true;
        case kSceneLoading:
        case kSceneUnloading: return false;
        default: break;
    }
    if (loaded > 1)
        return true;
    WarningString(Format(kUnloadLastSceneFormat, scene->GetPath().c_str(), scene->GetBuildIndex()).c_str());
    return false;
}

bool SceneManager::UnloadSceneSync(LoadedScene* scene)
{
    if (!CanUnloadScene(scene))
        return false;
    scene->SetLoadState(kSceneUnloading);
    UnloadSceneInternal(scene);
    RemoveScene(scene);
    return true;
}

UnloadSceneOperation* SceneManager::UnloadSceneAsync(LoadedScene* scene)
{
    if (!CanUnloadScene(scene))
        return nullptr;
    UnloadSceneOperation* operation = CreateAsyncOperation<UnloadSceneOperation>(kMemDefault, scene->GetHandle());
    scene->SetLoadState(kSceneUnloading);
    GetBackgroundLoadManager().QueueOperation(operation);
    return operation;
}

void SceneManager::UnloadSceneInternal(LoadedScene* scene)
{
    if (scene == m_ActiveScene)
    {
        for (LoadedScene* other : m_Scenes)
        {
            if (other != scene && other->GetLoadState() == kSceneLoaded)
            {
                SetActiveSceneInternal(other);
                break;
            }
        }
    }
    scene->DestroyRootGameObjects();
    GetEngineCallbacks().sceneUnloaded.Invoke(scene->GetHandle());
    scene->DestroyLevelManagers();
    scene->SetLoadState(kSceneNotLoaded);
}

bool SceneManager::RemoveScene(LoadedScene* scene)
{
    const bool removed = RemoveFrom(m_Scenes, scene);
    // A scene that left the list must not stay active through a pointer its last holder may free.
    if (removed && scene == m_ActiveScene)
        m_ActiveScene = nullptr;
    return removed;
}

void SceneManager::RemoveAllLoadedScenes()
{
    EngineCallbacks& callbacks = GetEngineCallbacks();
    for (LoadedScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() == kSceneLoaded)
            callbacks.sceneUnloaded.Invoke(scene->GetHandle());
    }
    dynamic_array<LoadedScene*> kept(kMemDynamicArray);
    for (LoadedScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() == kSceneLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->GetLoadState() == kSceneLoaded)
        {
            scene->DestroyLevelManagers();
            scene->DetachAllRoots();
        }
        scene->Release();
    }
    m_Scenes.clear();
    for (LoadedScene* scene : kept)
        m_Scenes.push_back(scene);
    m_ActiveScene = nullptr;
}

void SceneManager::CollectDontDestroyOnLoadObjects(InstanceIDSet& out)
{
    out.clear();
    dynamic_array<Transform*> roots(kMemTempAlloc);
    m_DontDestroyOnLoadScene.GetRoots(roots);
    for (Transform* root : roots)
    {
        if (GameObject* go = root->GetGameObjectPtr())
            CollectReferencedObjectIDs(*go, out);
    }
}

void SceneManager::CancelPendingSceneLoads()
{
    dynamic_array<LoadedScene*> pending(kMemTempAlloc);
    for (LoadedScene* scene : m_PendingLoads)
        pending.push_back(scene);
    m_PendingLoads.clear();
    m_PendingLoads.shrink_to_fit();
    for (LoadedScene* scene : pending)
    {
        // The list still holds the scene while it unloads.
        UnloadSceneInternal(scene);
        RemoveScene(scene);
        scene->Release();
    }
}

bool SceneManager::DontDestroyOnLoad(Object* object)
{
    if (object == nullptr)
        return false;
    GameObject* go = nullptr;
    if (object->IsDerivedFrom(GameObject::GetClassType()))
        go = static_cast<GameObject*>(object);
    else if (object->IsDerivedFrom(Component::GetClassType()))
        go = static_cast<Component*>(object)->GetGameObjectPtr();
    if (go == nullptr)
        return false;
    Transform* transform = go->QueryTransform();
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        WarningString(kDontDestroyOnLoadRootMessage);
        return false;
    }
    if (LoadedScene* scene = transform->GetSceneInternal())
        scene->RemoveRootTransform(transform);
    else
        transform->SetSceneInternal(nullptr);
    if (transform->GetSceneRootNode().IsLinked())
        return false;
    m_DontDestroyOnLoadScene.AddRootTransform(transform);
    return true;
}

bool SceneManager::MoveGameObjectToScene(GameObject* go, LoadedScene* destination)
{
    if (go == nullptr || destination == nullptr || destination->GetLoadState() == kSceneNotLoaded)
        return false;
    Transform* transform = go->QueryTransform();
    if (transform == nullptr || transform->GetParent() != nullptr)
        return false;
    if (LoadedScene* scene = transform->GetSceneInternal())
        scene->RemoveRootTransform(transform);
    if (transform->GetSceneRootNode().IsLinked())
        return false;
    destination->AddRootTransform(transform);
    return true;
}

void SceneManager::MergeScenes(LoadedScene* source, LoadedScene* destination)
{
    if (source == nullptr || destination == nullptr || source == destination)
        return;
    destination->SpliceRootsFrom(*source);
    GetEngineCallbacks().scenesMerged.Invoke(source, destination);
    UnloadSceneSync(source);
}

void UnloadAllScenes()
{
    if (GetSceneManagerServices().waitOnGfxDeviceJobFences != nullptr)
        GetSceneManagerServices().waitOnGfxDeviceJobFences();
    const auto start = std::chrono::steady_clock::now();
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectSceneGameObjectInstanceIDs(ids);
    for (InstanceID id : ids)
    {
        Object* object = FindInstanceIDInObjectMap(id);
        if (object == nullptr || !object->IsDerivedFrom(GameObject::GetClassType()))
            continue;
        Transform* transform = static_cast<GameObject*>(object)->QueryTransform();
        if (transform != nullptr && transform->GetParent() == nullptr)
            DestroyObjectImmediate(object);
    }
    for (InstanceID id : ids)
    {
        if (Object* object = FindInstanceIDInObjectMap(id))
            DestroyObjectImmediate(object);
    }
    GetSceneManager().RemoveAllLoadedScenes();
    GetEngineCallbacks().aroundAssetUnload.Invoke();
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ConsolePrintf(kUnloadTimeFormat, elapsed);
}
