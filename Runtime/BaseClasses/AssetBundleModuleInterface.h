// The asset-bundle module's interface as the core reaches it (GetAssetBundleModuleInterface; null while the
// module is absent, and every caller then skips its bundle work). The module installs its implementation from
// its initialise callback and removes it at clean-up, while no load runs; the loading thread asks slots 2, 4
// and 5 during scene loads.
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"

class Type;

class AssetBundleModuleInterface
{
public:
    // "archive:/": where the contents of opened bundle archives appear.
    virtual const char* GetArchivePathPrefix() = 0;
    // The files of a scene a loaded streamed-scene bundle registered; both file paths lie under the prefix.
    virtual bool GetSceneFilesFromLoadedBundles(const CoreString& sceneNameOrPath, CoreString& scenePath,
                                                CoreString& sceneFilePath, CoreString& sharedAssetsPath) = 0;
    // Adds the preload slices the listed objects have in the named loaded bundles; nothing for an empty list.
    virtual void CollectPreloadForBundleNames(const dynamic_array<CoreString>& bundleNames,
                                              dynamic_array<InstanceID>& ids, bool scriptsOnly) = 0;
    // Appends, sorted and without duplicates, the objects finished asset requests still hold.
    virtual void CollectObjectsHeldByRequests(dynamic_array<InstanceID>& ids) = 0;
    // Exactly the `AssetBundle` class (derived classes answer false).
    virtual bool IsAssetBundleType(const Type* type) = 0;
    // For an `AssetBundle` (or derived) object: appends the preload slice of every entry of the path.
    virtual bool CollectPreloadForPath(Object* bundle, const CoreString& path, dynamic_array<InstanceID>& ids) = 0;

protected:
    ~AssetBundleModuleInterface() = default;
};
