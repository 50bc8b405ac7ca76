// `SceneManager`: the engine's list of scenes. It resolves load requests by name, path or build index into a
// scene record and a queued `LoadSceneOperation`, tracks loading, loaded and unloading scenes, decides which
// scene is active, keeps the DontDestroyOnLoad scene, unloads, merges and creates scenes, and tells the engine
// (callback arrays) and the game's scripts (the scripting runtime's scene notifications) about each change.
// Main thread only.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Loading/LoadedScene.h"
#include "Runtime/Serialize/PPtrRemapSerializer.h"
#include "Runtime/Strings/CoreString.h"

class AwakeQueue;
class GameObject;
class LoadSceneOperation;
class UnloadSceneOperation;

enum SceneLoadMode : int32_t
{
    kSceneLoadSingle = 0,
    kSceneLoadAdditive = 1,
    kSceneLoadFirstScene = 2
};

struct SceneLoadInfo
{
    CoreString scenePath;
    CoreString levelPath;
    CoreString sharedAssetsPath;
    int32_t buildIndex = -1;
};

// Messages.
extern const char* const kInvalidSceneNameFormat;      // "Cannot load scene: Invalid scene name (empty ..."
extern const char* const kSceneNotInBuildFormat;       // "Scene '%s' couldn't be loaded because ..."
extern const char* const kSceneIndexNotInBuildFormat;  // "Scene with build index: %d couldn't be loaded ..."
extern const char* const kUnloadLastSceneFormat;       // "Unloading the last loaded scene %s(build index: %d), ..."
extern const char* const kDontDestroyOnLoadRootMessage; // "DontDestroyOnLoad only work for root GameObjects ..."
extern const char* const kUnloadTimeFormat;            // "UnloadTime: %f ms\n"
extern const char* const kDontDestroyOnLoadSceneName;  // "DontDestroyOnLoad"
extern const char* const kLevelFileNameFormat;         // "level%d"
extern const char* const kSharedAssetsFileNameFormat;  // "sharedassets%d.assets"

// What scene loading needs of the subsystems above it (the build settings, the graphics device, the time
// manager, lightmap settings, and the optional global-illumination and audio modules). Each owner installs
// its entries at start-up; an absent entry is skipped (an absent build list has no scenes).
struct SceneManagerServices
{
    int32_t (*getBuildSceneCount)() = nullptr;
    CoreString (*getBuildScenePath)(int32_t index) = nullptr;
    CoreString (*getBuildLevelFileName)(int32_t index) = nullptr;
    // The build index of a scene name or path, -1 when the build lists none.
    int32_t (*findBuildSceneIndex)(const CoreString& nameOrPath) = nullptr;
    // A scene name completed to its project path (folder prefix and scene extension added when missing).
    CoreString (*sceneNameToPath)(const CoreString& name) = nullptr;
    void (*waitOnGfxDeviceJobFences)() = nullptr;
    void (*resetTimeAfterLevelLoad)() = nullptr;
    void (*lightmapsAfterSceneLoaded)(int32_t sceneHandle, AwakeQueue& queue, int32_t mode) = nullptr;
    void (*audioAfterSceneUnload)() = nullptr;
    // Global illumination: load start, the two load-end steps (only when its settings are enabled for the
    // current lighting data) and the time-sliced step of a scene's lightmap settings (true when finished).
    void (*giSceneLoadStart)() = nullptr;
    bool (*giEnabledForCurrentLighting)() = nullptr;
    void (*giSceneLoadEnd)() = nullptr;
    void (*giSceneLoadEndSecond)() = nullptr;
    bool (*giTimeSlicedSceneStep)(int budgetMs, int32_t sceneHandle, Object* lightmapSettings, int32_t mode) = nullptr;
};
SceneManagerServices& GetSceneManagerServices();

class SceneManager
{
public:
    explicit SceneManager(MemoryLabel label = kMemSceneManager);
    virtual ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The listed scene with that handle, else the DontDestroyOnLoad scene for its handle, else null.
    virtual LoadedScene* GetSceneByHandle(int32_t handle);
    // Roots of source follow destination's; then source is unloaded.
    virtual void MergeScenes(LoadedScene* source, LoadedScene* destination);

    LoadedScene* GetSceneByPath(const CoreString& path) const;
    LoadedScene* GetSceneByName(const CoreString& name) const;
    LoadedScene* GetSceneByBuildIndex(int32_t buildIndex) const;
    void GetLoadedScenes(dynamic_array<LoadedScene*>& out) const;
    int GetSceneCount() const { return static_cast<int>(m_Scenes.size()); }
    LoadedScene* GetSceneAt(int index) const;
    LoadedScene& GetDontDestroyOnLoadScene() { return m_DontDestroyOnLoadScene; }

    // The explicit active scene, else the scene being integrated, else null.
    LoadedScene* GetActiveScene() const;
    bool SetActiveScene(LoadedScene* scene);
    bool SetActiveSceneInternal(LoadedScene* scene);

    LoadSceneOperation* LoadSceneByNameOrIndex(const CoreString& name, int32_t buildIndex, SceneLoadMode mode,
                                               bool mustComplete);
    LoadSceneOperation* LoadSceneAsync(const CoreString& scenePath, const CoreString& levelPath,
                                       const CoreString& sharedAssetsPath, const GUID& guid, int32_t buildIndex,
                                       SceneLoadMode mode, bool mustComplete, LoadedScene** outScene);
    LoadedScene* LoadSceneSync(const CoreString& scenePath, const CoreString& levelPath,
                               const CoreString& sharedAssetsPath, const GUID& guid, int32_t buildIndex,
                               SceneLoadMode mode);
    LoadSceneOperation* QueueSceneLoad(LoadedScene* scene, const CoreString& levelPath, SceneLoadMode mode,
                                       bool mustComplete);
    void PushIntegratingScene(LoadedScene* scene) { m_IntegrationStack.push_back(scene); }
    LoadedScene* GetIntegratingSceneTop() const
    {
        return m_IntegrationStack.empty() ? nullptr : m_IntegrationStack.back();
    }
    void SceneLoadFinished(LoadedScene* scene, SceneLoadMode mode);

    LoadedScene* CreateScene();
    void CreateAndActivateEmptyScene();
    // The start-up load of build scene 0 ("level0", "sharedassets0.assets", mode FirstScene).
    LoadSceneOperation* LoadFirstScene(bool synchronous);

    bool CanUnloadScene(LoadedScene* scene) const;
    bool UnloadSceneSync(LoadedScene* scene);
    UnloadSceneOperation* UnloadSceneAsync(LoadedScene* scene);
    void UnloadSceneInternal(LoadedScene* scene);
    bool RemoveScene(LoadedScene* scene);
    void RemoveAllLoadedScenes();
    void CollectDontDestroyOnLoadObjects(InstanceIDSet& out);
    void CancelPendingSceneLoads();

    bool DontDestroyOnLoad(Object* object);
    // A root GameObject into a destination that is not NotLoaded.
    bool MoveGameObjectToScene(GameObject* go, LoadedScene* destination);

private:
    static void MarkLevelManagers(const void* userData, UnloadMarkingState& state);
    static void NotifySceneUnloaded(int32_t handle);
    static void NotifyActiveSceneChanged(LoadedScene* previous, LoadedScene* current);
    static bool RemoveFrom(dynamic_array<LoadedScene*>& list, LoadedScene* scene);

    MemoryLabel m_Label;
    dynamic_array<LoadedScene*> m_Scenes{kMemDynamicArray};
    dynamic_array<LoadedScene*> m_PendingLoads{kMemDynamicArray};
    LoadedScene* m_ActiveScene = nullptr;
    dynamic_array<LoadedScene*> m_IntegrationStack{kMemDynamicArray};
    LoadedScene m_DontDestroyOnLoadScene;
};

// Created on first use (or by the runtime initialisation) and destroyed by the runtime clean-up.
SceneManager& GetSceneManager();
void DestroySceneManager();

bool ResolveSceneLoadInfo(const CoreString& name, int32_t buildIndex, SceneLoadInfo& out);
bool CanLoadSceneFromAssetBundles(const CoreString& name);
// The single-load clean-up: destroys every scene GameObject that is neither persistent nor kept (hide-flags
// bit 4), removes the loaded scenes and prints the elapsed time.
void UnloadAllScenes();
