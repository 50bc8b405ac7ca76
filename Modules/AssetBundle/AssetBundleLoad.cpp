// Scripts' asset loads from a loaded bundle.
#include "Modules/AssetBundle/AssetBundleLoad.h"

#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kAssetBundleRequestUnloadedMessage =
    "AssetBundleRequest won't complete. Asset bundle %s was already unloaded.";

namespace
{
ManagedClass* ManagedClassOf(Object* object)
{
    const AssetBundleScripting& scripting = GetAssetBundleScripting();
    if (scripting.classOfObject != nullptr)
        return scripting.classOfObject(object);
    return scripting.classForType != nullptr ? scripting.classForType(object->GetType()) : nullptr;
}

bool MatchesRequestedClass(Object* object, ManagedClass* requestedClass)
{
    const AssetBundleScripting& scripting = GetAssetBundleScripting();
    if (requestedClass == nullptr || scripting.isSubclassOfClass == nullptr)
        return false;
    ManagedClass* klass = ManagedClassOf(object);
    return klass != nullptr && scripting.isSubclassOfClass(klass, requestedClass);
}

// Closes a copy of the list over the loaded bundles (unless the layout is explicit) and dereferences every id
// in the resulting order; ids already in memory are found, the rest load.
void LoadList(const AssetBundle& bundle, const dynamic_array<InstanceID>& ids, bool scriptsOnly)
{
    dynamic_array<InstanceID> copy(ids);
    if (AssetBundleManager* manager = GetAssetBundleManager())
        manager->CollectPreloadForBundleNames(&bundle, &bundle.m_Dependencies, copy, scriptsOnly, false);
    for (InstanceID id : copy)
        PPtrToObject(id);
}

void FilterResults(const dynamic_array<InstanceID>& assets, ManagedClass* requestedClass, bool firstOnly,
                   std::vector<Object*>& out)
{
    for (InstanceID id : assets)
    {
        if (id == 0)
            continue;
        Object* object = PPtrToObject(id);
        if (object == nullptr || !MatchesRequestedClass(object, requestedClass))
            continue;
        out.push_back(object);
        if (firstOnly)
            return;
    }
}

void LoadAssets(AssetBundle& bundle, const CoreString& name, ManagedClass* requestedClass, bool firstOnly,
                bool wholeContainerWhenEmpty, std::vector<Object*>& out)
{
    const AssetBundle::Range range = wholeContainerWhenEmpty && name.empty() ? bundle.GetAllAssetsRange()
                                                                             : bundle.GetPathRange(name);
    dynamic_array<InstanceID> toLoad(kMemTempAlloc), alreadyLoaded(kMemTempAlloc), assets(kMemTempAlloc);
    bundle.CollectAssetsForLoad(range, requestedClass, firstOnly, toLoad, alreadyLoaded, assets);
    if (!bundle.m_ExplicitDataLayout)
    {
        // Scripts first, so that behaviours find their script when they load.
        LoadList(bundle, toLoad, true);
        for (InstanceID id : assets)
            PPtrToObject(id);
    }
    LoadList(bundle, toLoad, false);
    FilterResults(assets, requestedClass, firstOnly, out);
}
}

Object* LoadMainAsset(AssetBundle& bundle)
{
    const InstanceID main = bundle.m_MainAsset.asset.GetInstanceID();
    if (main != 0)
    {
        ObjectMapAutoLock lock;
        if (Object* object = FindInstanceIDInObjectMap(main))
            return object;
    }
    dynamic_array<InstanceID> preload(kMemTempAlloc);
    bundle.CollectMainAssetPreload(preload);
    if (!bundle.m_ExplicitDataLayout)
    {
        LoadList(bundle, preload, true);
        if (main != 0)
            PPtrToObject(main);
    }
    LoadList(bundle, preload, false);
    return main != 0 ? PPtrToObject(main) : nullptr;
}

Object* LoadAsset(AssetBundle& bundle, const CoreString& name, ManagedClass* requestedClass)
{
    std::vector<Object*> out;
    LoadAssets(bundle, name, requestedClass, true, false, out);
    return out.empty() ? nullptr : out.front();
}

void LoadAssetWithSubAssets(AssetBundle& bundle, const CoreString& name, ManagedClass* requestedClass,
                            std::vector<Object*>& out)
{
    out.clear();
    LoadAssets(bundle, name, requestedClass, false, true, out);
}

AssetBundleRequest::AssetBundleRequest(MemoryLabel label, AssetBundle* bundle, const CoreString& assetName,
                                       ManagedClass* requestedClass, bool withSubAssets)
    : PreloadOperation(label),
      m_Bundle(bundle != nullptr ? bundle->GetInstanceID() : 0),
      m_AssetName(assetName),
      m_RequestedClass(requestedClass),
      m_Assets(kMemDynamicArray),
      m_ToLoad(kMemThread),
      m_AlreadyLoaded(kMemDynamicArray)
{
    if (bundle != nullptr)
        m_BundleName = bundle->m_AssetBundleName;
    if (AssetBundleManager* manager = GetAssetBundleManager())
        manager->RegisterRequest(this);
    const AssetBundle* live = nullptr;
    if (m_Bundle != 0)
    {
        ObjectMapAutoLock mapLock;
        Object* object = FindInstanceIDInObjectMap(m_Bundle);
        if (object != nullptr && object->IsDerivedFrom(AssetBundle::GetClassType()))
            live = static_cast<const AssetBundle*>(object);
    }
    if (live != nullptr)
    {
        const AssetBundle::Range range =
            m_AssetName.empty() ? live->GetAllAssetsRange() : live->GetPathRange(m_AssetName);
        live->CollectAssetsForLoad(range, m_RequestedClass, !withSubAssets, m_ToLoad, m_AlreadyLoaded, m_Assets);
    }
    else
    {
        const char* name = m_BundleName.c_str();
        WarningString(Format(kAssetBundleRequestUnloadedMessage, name != nullptr ? name : "").c_str());
    }
}

AssetBundleRequest::~AssetBundleRequest()
{
    if (AssetBundleManager* manager = GetAssetBundleManager())
        manager->UnregisterRequest(this);
}

void AssetBundleRequest::Perform()
{
    if (AssetBundleManager* manager = GetAssetBundleManager())
    {
        manager->CollectPreloadForRequest(&m_Bundle, m_ToLoad, false);
        manager->CollectPreloadForRequest(&m_Bundle, m_AlreadyLoaded, false);
    }
    GetObjectList() = m_ToLoad;
    PreloadOperation::Perform();
}

void AssetBundleRequest::AppendHeldObjects(dynamic_array<InstanceID>& ids) const
{
    for (InstanceID id : m_ToLoad)
        ids.push_back(id);
    for (InstanceID id : m_AlreadyLoaded)
        ids.push_back(id);
}

void AssetBundleRequest::CollectResults(std::vector<Object*>& out, bool firstOnly)
{
    out.clear();
    if (!IsDone())
        GetBackgroundLoadManager().WaitForAllOperations();
    FilterResults(m_Assets, m_RequestedClass, firstOnly, out);
}

Object* AssetBundleRequest::GetAsset()
{
    std::vector<Object*> out;
    CollectResults(out, true);
    return out.empty() ? nullptr : out.front();
}

void AssetBundleRequest::GetAllAssets(std::vector<Object*>& out)
{
    CollectResults(out, false);
}

AssetBundleRequest* CreateAssetBundleRequest(AssetBundle* bundle, const CoreString& assetName,
                                             ManagedClass* requestedClass, bool withSubAssets)
{
    AssetBundleRequest* request =
        CreateAsyncOperation<AssetBundleRequest>(kMemFile, bundle, assetName, requestedClass, withSubAssets);
    GetBackgroundLoadManager().QueueOperation(request);
    return request;
}
