// `AssetBundleManager`: the process-wide registry of loaded bundles (by name), of the scenes scene bundles
// carry (by path and by bare name), and of live asset requests, and the cross-bundle preload closure. Read
// from the loading thread and written from the main thread: every table is guarded by one reader/writer lock.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Runtime/Threads/ReadWriteLock.h"

extern const char* const kSceneAlreadyRegisteredMessage; // "Scene '%s' from AssetBundle '%s' is already registered with another AssetBundle '%s'."
extern const char* const kAssetBundleAlreadyUnloadedMessage; // "Asset bundle was already unloaded."

// What the manager asks of a live asset request (the request registers itself for its lifetime).
class AssetBundleHeldObjects
{
public:
    virtual bool IsRequestDone() const = 0;
    // Appends the request's to-load and already-loaded lists.
    virtual void AppendHeldObjects(dynamic_array<InstanceID>& ids) const = 0;

protected:
    ~AssetBundleHeldObjects() = default;
};

class AssetBundleManager
{
public:
    typedef std::pair<SharedConstString, AssetBundle*> LoadedBundle;
    typedef std::vector<SharedConstString> DependencyNames;

    AssetBundleManager() = default;
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    void RegisterAssetBundle(AssetBundle* bundle);
    void UnregisterAssetBundle(AssetBundle* bundle);
    void RegisterRequest(AssetBundleHeldObjects* request);
    void UnregisterRequest(AssetBundleHeldObjects* request);
    void GetLoadedAssetBundles(std::vector<LoadedBundle>& out);

    bool GetSceneFiles(const CoreString& name, CoreString& scenePath, CoreString& levelPath,
                       CoreString& sharedAssetsPath);
    // The caller holds the lock.
    void FindSceneBundle(const CoreString& name, AssetBundle*& bundle, CoreString& scenePath) const;
    void CollectObjectsHeldByRequests(dynamic_array<InstanceID>& out);

    // ---- Cross-bundle preload closure
    AssetBundle* FindBundleForObject(InstanceID id, const AssetBundle* bundle, const DependencyNames* names,
                                     dynamic_array<InstanceID>& found, bool lockHeld);
    void CollectPreloadClosure(const AssetBundle* bundle, const DependencyNames* names, dynamic_array<InstanceID>& ids,
                               bool lockHeld);
    void CollectPreloadForBundleNames(const AssetBundle* bundle, const DependencyNames* names,
                                      dynamic_array<InstanceID>& ids, bool scriptsOnly, bool lockHeld);
    void CollectPreloadForRequest(const InstanceID* bundleId, dynamic_array<InstanceID>& ids, bool scriptsOnly);

    ReadWriteLock& GetLock() { return m_Lock; }

private:
    struct WorkEntry
    {
        InstanceID id;
        const AssetBundle* bundle;
        const DependencyNames* names;
    };
    typedef std::unordered_map<CoreString, AssetBundle*, AssetBundleSceneHashKeyHash, AssetBundleSceneHashKeyEqual>
        SceneMap;

    // Binary search of the sorted list: the first entry whose name is not less than name.
    std::vector<LoadedBundle>::iterator LowerBound(const char* name);
    void ChangeRegistration(AssetBundle* bundle, bool add);
    bool IsEntryNamed(std::vector<LoadedBundle>::iterator it, const char* name) const;
    AssetBundle* FindLoadedBundle(const char* name);

    std::vector<LoadedBundle> m_LoadedBundles;
    std::unordered_set<AssetBundleHeldObjects*> m_Requests;
    SceneMap m_ScenePaths;
    SceneMap m_SceneNames;
    ReadWriteLock m_Lock;
};

// Null before the module's initialise callback and after its clean-up.
AssetBundleManager* GetAssetBundleManager();
void CreateAssetBundleManager();
void DestroyAssetBundleManager();

// A scene-hash value names a file inside "archive:/": empty values, separators and ".." are refused.
bool IsSafeSceneHashValue(const CoreString& value);
