// Scripts' asset loads from a loaded bundle: the synchronous forms and the asynchronous `AssetBundleRequest`.
// Every form selects entries with AssetBundle::CollectAssetsForLoad, loads the preload slices in the order the
// manager prepares, and keeps the loaded assets whose managed class is the requested one or derives from it.
#pragma once

#include <vector>

#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Runtime/Loading/PreloadOperation.h"

extern const char* const kAssetBundleRequestUnloadedMessage; // "AssetBundleRequest won't complete. Asset bundle %s was already unloaded."

// ---- Synchronous loads (main thread); nothing found or nothing loadable answers null / empty.
Object* LoadMainAsset(AssetBundle& bundle);
Object* LoadAsset(AssetBundle& bundle, const CoreString& name, ManagedClass* requestedClass);
// An empty name means the whole container.
void LoadAssetWithSubAssets(AssetBundle& bundle, const CoreString& name, ManagedClass* requestedClass,
                            std::vector<Object*>& out);

class AssetBundleRequest : public PreloadOperation, public AssetBundleHeldObjects
{
public:
    // bundle may be null; the request then completes with no results.
    AssetBundleRequest(MemoryLabel label, AssetBundle* bundle, const CoreString& assetName,
                       ManagedClass* requestedClass, bool withSubAssets);
    ~AssetBundleRequest() override;

    // Loading thread.
    void Perform() override;

    // Main thread; both wait for the loading manager to finish its queued work first.
    Object* GetAsset();
    void GetAllAssets(std::vector<Object*>& out);

    bool IsRequestDone() const override { return IsDone(); }
    void AppendHeldObjects(dynamic_array<InstanceID>& ids) const override;

    InstanceID GetBundleInstanceID() const { return m_Bundle; }
    const dynamic_array<InstanceID>& GetAssetList() const { return m_Assets; }
    const dynamic_array<InstanceID>& GetToLoadList() const { return m_ToLoad; }
    const dynamic_array<InstanceID>& GetAlreadyLoadedList() const { return m_AlreadyLoaded; }

private:
    void CollectResults(std::vector<Object*>& out, bool firstOnly);

    InstanceID m_Bundle = 0;
    SharedConstString m_BundleName;
    CoreString m_AssetName;
    ManagedClass* m_RequestedClass;
    dynamic_array<InstanceID> m_Assets;
    dynamic_array<InstanceID> m_ToLoad;
    dynamic_array<InstanceID> m_AlreadyLoaded;
};

// Main thread: creates the request and queues it on the loading thread. The caller holds one reference.
AssetBundleRequest* CreateAssetBundleRequest(AssetBundle* bundle, const CoreString& assetName,
                                             ManagedClass* requestedClass, bool withSubAssets);
