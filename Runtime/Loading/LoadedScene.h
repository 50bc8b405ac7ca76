// `LoadedScene`: the native record of one scene (handle, path, name, build index, load state), with its root
// transforms, its four level managers and its culling mask. Reference-counted: the scene manager's lists and
// the scene's load operation hold it.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/GUID.h"

class Transform;
class LoadedScene;
class AwakeQueue;
struct UnloadMarkingState;

// Links a root transform into its scene's root list; owner is the transform itself. Unlinked: both null.
struct SceneRootNode
{
    SceneRootNode* prev = nullptr;
    SceneRootNode* next = nullptr;
    Transform* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

enum SceneLoadState : int32_t
{
    kSceneNotLoaded = 0,
    kSceneLoading = 1,
    kSceneLoaded = 2,
    kSceneUnloading = 3
};

// The mask a scene has until one is set.
constexpr uint64_t kDefaultSceneCullingMask = 0x8000000000000000ull;

extern const char* const kMultipleLevelManagersFormat; // "Multiple managers are loaded of type: %s"

enum : int
{
    kLevelManagerCount = 4
};

class LoadedScene
{
public:
    // A record outside the manager's lists (tests and stand-alone roots): handle 0, no path, state NotLoaded.
    LoadedScene();
    LoadedScene(int32_t handle, MemoryLabel label, const CoreString& path, const CoreString& sharedAssetsFile,
                const GUID& guid, int32_t buildIndex);
    ~LoadedScene();
    LoadedScene(const LoadedScene&) = delete;
    LoadedScene& operator=(const LoadedScene&) = delete;

    // Any thread. The holder that drops the last reference destroys a record made by CreateLoadedScene.
    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }

    int32_t GetHandle() const { return m_Handle; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }
    const CoreString& GetPath() const { return m_Path; }
    const CoreString& GetName() const { return m_Name; }
    const CoreString& GetSharedAssetsFile() const { return m_SharedAssetsFile; }
    const GUID& GetGUID() const { return m_GUID; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    SceneLoadState GetLoadState() const { return m_LoadState; }
    void SetLoadState(SceneLoadState state) { m_LoadState = state; }
    // The name becomes the path's last component without its extension.
    void SetPathAndGUID(const CoreString& path, const GUID& guid);
    void SetName(const CoreString& name) { m_Name = name; }
    uint64_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint64_t mask) { m_CullingMask = mask; }

    // Links the transform's root node unless it is linked already (into any scene), then sets its scene and
    // fires sceneRootAdded with its GameObject.
    void AddRootTransform(Transform* transform);
    // Unlinks the transform's root node (nothing when unlinked) and always clears its scene.
    void RemoveRootTransform(Transform* transform);
    int GetRootCount() const;
    bool IsRootListEmpty() const { return m_Roots.next == &m_Roots; }
    // Roots oldest first; null past the end.
    Transform* GetRootAt(int index) const;
    void GetRoots(dynamic_array<Transform*>& out) const;
    // Unlinks every root without any event.
    void DetachAllRoots();
    // Destroys the GameObject of the oldest root until none is left.
    void DestroyRootGameObjects();
    // Moves every root of source after this scene's roots, keeping both orders.
    void SpliceRootsFrom(LoadedScene& source);

    // slot: 24 to 27. The live manager, loaded on demand; null for none.
    Object* GetLevelManager(int slot) const;
    InstanceID GetLevelManagerID(int index) const { return m_LevelManagers[index]; }
    bool IsLevelManager(const Object* object) const;
    void ActivateLevelManagers();
    void DestroyLevelManagers();
    void MarkLevelManagersReachable(UnloadMarkingState& state) const;
    // Takes each level manager from the objects just loaded (exact class only, the first wins); makes a
    // default for each class that is still missing.
    void GatherLevelManagers(const AwakeQueue* loaded);
    void CreateDefaultLevelManagers() { GatherLevelManagers(nullptr); }

private:
    MemoryLabel m_Label;
    std::atomic<int32_t> m_ReferenceCount{1};
    int32_t m_Handle = 0;
    CoreString m_Path;
    CoreString m_Name;
    CoreString m_SharedAssetsFile;
    GUID m_GUID{};
    int32_t m_BuildIndex = -1;
    SceneLoadState m_LoadState = kSceneNotLoaded;
    InstanceID m_LevelManagers[kLevelManagerCount] = {0, 0, 0, 0};
    SceneRootNode m_Roots; // circular list head; next is the oldest root
    uint64_t m_CullingMask = kDefaultSceneCullingMask;
};

// A record on the heap under the label, destroyed by its last Release.
LoadedScene* CreateLoadedScene(int32_t handle, MemoryLabel label, const CoreString& path,
                               const CoreString& sharedAssetsFile, const GUID& guid, int32_t buildIndex);
