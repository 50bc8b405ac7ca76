// Loading a scene on the loading thread and activating it on the main thread.
#include "Runtime/Loading/LoadSceneOperation.h"

#include <cstring>

#include "Runtime/BaseClasses/AssetBundleModuleInterface.h"
#include "Runtime/BaseClasses/EngineShutdown.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Startup/EngineCallbacks.h"

namespace
{
const float kSceneLoadProgressScale = 0.9f;
constexpr int kKeepThroughLoadHideFlag = 4;

// Assets that wake time-sliced as they arrive rather than in the scene's awake queue.
const char* const kTimeSlicedAssetClasses[] = {"Material", "Sprite", "AnimationClip", "Texture", "AudioClip", "Mesh"};

bool IsTimeSlicedAsset(const Type* type)
{
    for (; type != nullptr; type = type->GetBaseClass())
    {
        for (const char* name : kTimeSlicedAssetClasses)
        {
            if (std::strcmp(type->GetName(), name) == 0)
                return true;
        }
    }
    return false;
}
} // namespace

SceneLoadTimingCallbacks& GetSceneLoadTimingCallbacks()
{
    static SceneLoadTimingCallbacks s_Callbacks;
    return s_Callbacks;
}

LoadSceneOperation::LoadSceneOperation(MemoryLabel label, LoadedScene* scene, const CoreString& levelPath,
                                       SceneLoadMode mode, bool mustComplete)
    : PreloadOperation(label), m_Scene(scene), m_LevelPath(levelPath), m_AwakeQueue(label), m_Mode(mode),
      m_MustComplete(mustComplete)
{
    m_Scene->Retain();
}

LoadSceneOperation::~LoadSceneOperation()
{
    m_Scene->Release();
}

void LoadSceneOperation::ReportTimes(float loadingThreadMs, float integrationMs, float timeSlicedMs, float totalMs)
{
    SceneLoadTimes times;
    times.buildIndex = m_Scene->GetBuildIndex();
    times.loadingThreadMs = loadingThreadMs;
    times.integrationMs = integrationMs;
    times.timeSlicedMs = timeSlicedMs;
    times.totalMs = totalMs;
    GetSceneLoadTimingCallbacks().Invoke(times, m_Scene->GetName());
}

void LoadSceneOperation::Perform()
{
    const SceneManagerServices& services = GetSceneManagerServices();
    SerializedObjectManager& files = GetSerializedObjectManager();
    AssetBundleModuleInterface* bundles = GetAssetBundleModuleInterface();
    if (services.giSceneLoadStart != nullptr)
        services.giSceneLoadStart();

    const CoreString& sharedPath = m_Scene->GetSharedAssetsFile();
    dynamic_array<InstanceID> preload(kMemSerialization);
    if (!sharedPath.empty())
    {
        const InstanceID firstID = files.PathAndLocalIDToInstanceID(sharedPath, 1);
        Object* first = files.LoadObject(firstID, kManagerLockNone);
        if (first != nullptr && first->IsDerivedFrom(PreloadData::GetClassType()))
        {
            const PreloadData& data = static_cast<const PreloadData&>(*first);
            data.GetAssets(preload);
            if (bundles != nullptr)
            {
                dynamic_array<CoreString> names(kMemTempAlloc);
                for (const SharedConstString& name : data.GetDependencies())
                    names.push_back(CoreString(name.c_str()));
                bundles->CollectPreloadForBundleNames(names, preload, false);
            }
        }
        else if (first != nullptr && bundles != nullptr && bundles->IsAssetBundleType(first->GetType()))
        {
            bundles->CollectPreloadForPath(first, m_Scene->GetPath(), preload);
        }
    }
    // Ids from the game's data that resolve to nothing are not worth a load attempt.
    size_t kept = 0;
    for (InstanceID id : preload)
    {
        if (id != 0)
            preload[kept++] = id;
    }
    preload.resize_uninitialized(kept);

    const CoreString error = files.GetLoadError(m_LevelPath);
    if (!error.empty())
        ErrorString(error.c_str());

    dynamic_array<int64_t> levelObjects(kMemTempAlloc);
    dynamic_array<uint32_t> orderedAwake(kMemTempAlloc);
    {
        files.Lock(kManagerLockFile);
        dynamic_array<int64_t> listed(kMemTempAlloc);
        dynamic_array<const Type*> types(kMemTempAlloc);
        files.ListObjectsAndClassesInFile(m_LevelPath, listed, types);
        const Type* globalManager = GlobalGameManager::GetClassType();
        for (size_t i = 0; i < listed.size() && i < types.size(); ++i)
        {
            if (types[i] != nullptr && types[i]->IsDerivedFrom(globalManager))
                continue;
            if (types[i] != nullptr && !IsTimeSlicedAsset(types[i]))
                orderedAwake.push_back(static_cast<uint32_t>(levelObjects.size()));
            levelObjects.push_back(listed[i]);
        }
        files.Unlock(kManagerLockFile);
    }

    LoadProgress progress;
    progress.scale = kSceneLoadProgressScale;
    progress.total = static_cast<float>(preload.size() + levelObjects.size());
    progress.callbacks.push_back({&PreloadOperation::OnObjectLoaded, this});
    SetActiveProgress(&progress);
    GetLoader().LoadObjects(preload.data(), static_cast<int>(preload.size()), progress, false);
    preload.clear();
    preload.shrink_to_fit();
    if (!sharedPath.empty())
        files.LoadFileCompletelyThreaded(sharedPath, nullptr, nullptr, -1, 0, progress, kManagerLockNone);

    dynamic_array<InstanceID> waiting(kMemTempAlloc);
    GetLoader().CollectWaitingObjects(waiting);
    for (InstanceID id : waiting)
        GetObjectQueue().Write(&id, sizeof(id));

    {
        files.Lock(kManagerLockFile | kManagerLockIntegration);
        dynamic_array<InstanceID> levelIDs(kMemTempAlloc);
        levelIDs.resize_initialized(levelObjects.size(), 0);
        if (!levelObjects.empty())
            files.LoadFileCompletelyThreaded(m_LevelPath, levelObjects.data(), levelIDs.data(),
                                             static_cast<int>(levelObjects.size()), 1 | kLoadFileSceneObjects,
                                             progress, kManagerLockFile | kManagerLockIntegration);
        dynamic_array<InstanceID> awake(kMemTempAlloc);
        for (uint32_t position : orderedAwake)
        {
            if (levelIDs[position] != 0)
                awake.push_back(levelIDs[position]);
        }
        files.TakePendingObjects(awake.data(), static_cast<int>(awake.size()), m_AwakeQueue,
                                 kManagerLockFile | kManagerLockIntegration);
        waiting.clear();
        files.CollectPendingInstanceIDs(waiting, kManagerLockFile | kManagerLockIntegration);
        for (InstanceID id : waiting)
            GetObjectQueue().Write(&id, sizeof(id));
        files.Unlock(kManagerLockFile | kManagerLockIntegration);
    }
    SetActiveProgress(nullptr);

    if (services.giEnabledForCurrentLighting != nullptr && services.giEnabledForCurrentLighting())
    {
        if (services.giSceneLoadEnd != nullptr)
            services.giSceneLoadEnd();
        if (services.giSceneLoadEndSecond != nullptr)
            services.giSceneLoadEndSecond();
    }
    if (!files.IsStreamLoaded(m_LevelPath))
        files.UnloadFile(m_LevelPath, true);
    if (!sharedPath.empty() && !files.IsStreamLoaded(sharedPath))
        files.UnloadFile(sharedPath, true);
    SetProgress(kSceneLoadProgressScale);
}

bool LoadSceneOperation::IntegrateTimeSliced(int budgetMs)
{
    if (!PreloadOperation::IntegrateTimeSliced(budgetMs))
        return false;
    // The step that could first finish never does: activation comes at least one step after the loading.
    if (!m_ActivationDelay && GetState() == kLoadOperationPerformed)
    {
        m_ActivationDelay = true;
        return false;
    }
    const SceneManagerServices& services = GetSceneManagerServices();
    const Type* lightmapType = GetGameManagerTable().m_ExpectedTypes[kLightmapSettingsSlot];
    if (services.giTimeSlicedSceneStep != nullptr && lightmapType != nullptr)
    {
        for (const AwakeQueue::Item& item : m_AwakeQueue.GetList(0))
        {
            if (item.type == lightmapType)
                return services.giTimeSlicedSceneStep(budgetMs, m_Scene->GetHandle(), item.object, m_Mode);
        }
    }
    return true;
}

void LoadSceneOperation::IntegrateMainThread()
{
    SceneManager& scenes = GetSceneManager();
    scenes.PushIntegratingScene(m_Scene);
    PreloadOperation::IntegrateMainThread();
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.loadingBusy.Invoke(true);
    switch (static_cast<int32_t>(m_Mode))
    {
        case kSceneLoadSingle: ActivateSingle(); break;
        case kSceneLoadAdditive:
        case 5: ActivateAdditive(); break;
        case kSceneLoadFirstScene: ActivateFirstScene(); break;
        default: break;
    }
    callbacks.loadingBusy.Invoke(true);
    const SceneManagerServices& services = GetSceneManagerServices();
    if (services.lightmapsAfterSceneLoaded != nullptr)
        services.lightmapsAfterSceneLoaded(m_Scene->GetHandle(), m_AwakeQueue, m_Mode);
    scenes.SceneLoadFinished(m_Scene, m_Mode);
    if (m_Mode == kSceneLoadFirstScene || static_cast<int32_t>(m_Mode) == 4)
    {
        if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
            manager->ExecuteInitializeOnLoad(false);
    }
    m_AwakeQueue.Clear();
    SetProgress(1.0f);
}

void LoadSceneOperation::AwakeSceneObjects()
{
    m_Scene->GatherLevelManagers(&m_AwakeQueue);
    if (m_Mode != kSceneLoadAdditive && static_cast<int32_t>(m_Mode) != 5)
        m_Scene->ActivateLevelManagers();
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.preloadManagerLoad.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_Mode);
    m_AwakeQueue.AwakeAllSorted();
    callbacks.sceneLoadedAfterAwake.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_Mode);
}

void LoadSceneOperation::ActivateAdditive()
{
    m_AwakeQueue.RegisterAll();
    AwakeSceneObjects();
    GetEngineCallbacks().loadingBusy.Invoke(true);
}

void LoadSceneOperation::ActivateSingle()
{
    SceneManager& scenes = GetSceneManager();
    InstanceIDSet kept;
    scenes.CollectDontDestroyOnLoadObjects(kept);
    dynamic_array<InstanceID> marked(kMemTempAlloc);
    for (InstanceID id : kept)
    {
        Object* object = FindInstanceIDInObjectMap(id);
        if (object == nullptr)
            object = LoadObjectForInstanceID(id);
        if (object == nullptr || (object->GetHideFlags() & kKeepThroughLoadHideFlag) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kKeepThroughLoadHideFlag);
        marked.push_back(id);
    }
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.loadingBusy.Invoke(true);
    const SceneManagerServices& services = GetSceneManagerServices();
    if (services.audioAfterSceneUnload != nullptr)
        services.audioAfterSceneUnload();
    UnloadAllScenes();
    for (InstanceID id : marked)
    {
        if (Object* object = FindInstanceIDInObjectMap(id))
            object->SetHideFlags(object->GetHideFlags() & ~kKeepThroughLoadHideFlag);
    }
    m_AwakeQueue.RegisterAll();
    AwakeSceneObjects();
    CleanupAfterLoad();
    callbacks.loadingBusy.Invoke(true);
    if (m_Mode != kSceneLoadFirstScene)
    {
        MessageData data;
        data.SetInt(m_Scene->GetBuildIndex(), &g_PseudoTypeInt);
        SendMessageToAllActiveGameObjects(kOnLevelWasLoaded, data);
    }
    callbacks.legacyParticlesAndConnect.Invoke();
    if (services.resetTimeAfterLevelLoad != nullptr)
        services.resetTimeAfterLevelLoad();
}

void LoadSceneOperation::ActivateFirstScene()
{
    ActivateSingle();
    GetEngineCallbacks().loadingBusy.Invoke(true);
    if (Object* physics = GetGameManagerByIndex(kPhysicsManagerSlot))
        physics->AwakeFromLoad(0);
}
