#include "Modules/AssetBundle/AssetBundleModule.h"

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleNames.h"

namespace
{
class AssetBundleModule final : public AssetBundleModuleInterface
{
public:
    const char* GetArchivePathPrefix() override { return kArchiveMountPrefix; }
    // The bundle manager answers these once loaded bundles are registered with it; until then no bundle is.
    bool GetSceneFilesFromLoadedBundles(const CoreString&, CoreString&, CoreString&, CoreString&) override
    {
        return false;
    }
    void CollectPreloadForBundleNames(const dynamic_array<CoreString>&, dynamic_array<InstanceID>&, bool) override {}
    void CollectObjectsHeldByRequests(dynamic_array<InstanceID>&) override {}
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
    if (!AssetBundle::GetClassType()->IsRegistered())
        AssetBundle::RegisterClass(module);
}
