#include "Modules/AssetBundle/AssetBundleModule.h"

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleManifest.h"
#include "Modules/AssetBundle/AssetBundleNames.h"

namespace
{
class AssetBundleModule final : public AssetBundleModuleInterface
{
public:
    const char* GetArchivePathPrefix() override { return kArchiveMountPrefix; }
    bool GetSceneFilesFromLoadedBundles(const CoreString& name, CoreString& scenePath, CoreString& sceneFilePath,
                                        CoreString& sharedAssetsPath) override
    {
        AssetBundleManager* manager = GetAssetBundleManager();
        return manager != nullptr && manager->GetSceneFiles(name, scenePath, sceneFilePath, sharedAssetsPath);
    }
    void CollectPreloadForBundleNames(const dynamic_array<CoreString>& bundleNames, dynamic_array<InstanceID>& ids,
                                      bool scriptsOnly) override
    {
        AssetBundleManager* manager = GetAssetBundleManager();
        if (manager == nullptr || bundleNames.empty())
            return;
        AssetBundleManager::DependencyNames names(bundleNames.size());
        for (size_t i = 0; i < bundleNames.size(); ++i)
            names[i].AssignText(bundleNames[i].c_str(), kMemString);
        manager->CollectPreloadForBundleNames(nullptr, &names, ids, scriptsOnly, false);
    }
    void CollectObjectsHeldByRequests(dynamic_array<InstanceID>& ids) override
    {
        if (AssetBundleManager* manager = GetAssetBundleManager())
            manager->CollectObjectsHeldByRequests(ids);
    }
    bool IsAssetBundleType(const Type* type) override { return type == AssetBundle::GetClassType(); }
    bool CollectPreloadForPath(Object* bundle, const CoreString& path, dynamic_array<InstanceID>& ids) override
    {
        if (bundle == nullptr || !bundle->IsDerivedFrom(AssetBundle::GetClassType()))
            return false;
        const AssetBundle& assetBundle = *static_cast<AssetBundle*>(bundle);
        AssetBundle::Range range = assetBundle.GetPathRange(path);
        for (auto it = range.first; it != range.second; ++it)
            assetBundle.AppendPreloadSlice(it->second, ids);
        return true;
    }
};
}

AssetBundleModuleInterface& GetAssetBundleModuleImplementation()
{
    static AssetBundleModule s_Module;
    return s_Module;
}

void RegisterAssetBundleClasses(const char* module)
{
    if (!AssetBundleManifest::GetClassType()->IsRegistered())
        AssetBundleManifest::RegisterClass(module);
    if (!AssetBundle::GetClassType()->IsRegistered())
        AssetBundle::RegisterClass(module);
}
