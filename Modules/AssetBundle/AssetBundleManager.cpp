#include "Modules/AssetBundle/AssetBundleManager.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Loading/SortInstanceIDsForLoading.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kSceneAlreadyRegisteredMessage =
    "Scene '%s' from AssetBundle '%s' is already registered with another AssetBundle '%s'.";
const char* const kAssetBundleAlreadyUnloadedMessage = "Asset bundle was already unloaded.";

namespace
{
AssetBundleManager* s_Manager = nullptr;

const char* NameOf(const SharedConstString& name)
{
    return name.c_str() != nullptr ? name.c_str() : "";
}

// A scene bundle's scene paths: its container keys in order.
std::vector<CoreString> ScenePathsOf(const AssetBundle& bundle)
{
    std::vector<CoreString> paths;
    if (bundle.m_IsStreamedSceneAssetBundle)
        for (const auto& entry : bundle.m_Container)
            paths.push_back(entry.first);
    return paths;
}

CoreString SceneNameOf(const CoreString& path)
{
    return DeletePathNameExtension(GetLastPathNameComponent(path));
}

bool HasSlash(const CoreString& text)
{
    return std::find(text.begin(), text.end(), '/') != text.end();
}

bool IsObjectInMemory(InstanceID id)
{
    ObjectMapAutoLock lock;
    return FindInstanceIDInObjectMap(id) != nullptr;
}
}

AssetBundleManager* GetAssetBundleManager()
{
    return s_Manager;
}

void CreateAssetBundleManager()
{
    if (s_Manager == nullptr)
        s_Manager = new AssetBundleManager();
}

void DestroyAssetBundleManager()
{
    delete s_Manager;
    s_Manager = nullptr;
}

bool IsSafeSceneHashValue(const CoreString& value)
{
    if (value.size() == 0)
        return false;
    for (char c : value)
        if (c == '/' || c == '\\')
            return false;
    return !(value.size() == 2 && value[0] == '.' && value[1] == '.');
}

std::vector<AssetBundleManager::LoadedBundle>::iterator AssetBundleManager::LowerBound(const char* name)
{
    return std::lower_bound(m_LoadedBundles.begin(), m_LoadedBundles.end(), name,
                            [](const LoadedBundle& entry, const char* key) {
                                return std::strcmp(NameOf(entry.first), key) < 0;
                            });
}

bool AssetBundleManager::IsEntryNamed(std::vector<LoadedBundle>::iterator it, const char* name) const
{
    return it != m_LoadedBundles.end() && std::strcmp(NameOf(it->first), name) == 0;
}

AssetBundle* AssetBundleManager::FindLoadedBundle(const char* name)
{
    auto it = LowerBound(name);
    return IsEntryNamed(it, name) ? it->second : nullptr;
}

void AssetBundleManager::RegisterAssetBundle(AssetBundle* bundle)
{
    ChangeRegistration(bundle, true);
}

void AssetBundleManager::UnregisterAssetBundle(AssetBundle* bundle)
{
    ChangeRegistration(bundle, false);
}

// Scene paths are collected before the lock. Adding: a bundle replaces the list entry of its name; a scene
// path already registered stays with its first bundle (warned). Removing: the list entry goes by name, the
// scene entries only when they point at this bundle.
void AssetBundleManager::ChangeRegistration(AssetBundle* bundle, bool add)
{
    if (bundle == nullptr)
        return;
    const std::vector<CoreString> scenes = ScenePathsOf(*bundle);
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    if (!bundle->m_IsStreamedSceneAssetBundle)
    {
        const char* name = NameOf(bundle->m_AssetBundleName);
        auto it = LowerBound(name);
        if (IsEntryNamed(it, name))
        {
            if (add)
                it->second = bundle;
            else
                m_LoadedBundles.erase(it);
        }
        else if (add)
            m_LoadedBundles.insert(it, LoadedBundle(bundle->m_AssetBundleName, bundle));
    }
    for (const CoreString& path : scenes)
    {
        auto byPath = m_ScenePaths.find(path);
        if (add)
        {
            if (byPath != m_ScenePaths.end())
            {
                WarningString(Format(kSceneAlreadyRegisteredMessage, path.c_str(), bundle->GetName(),
                                     byPath->second->GetName())
                                  .c_str());
                continue;
            }
            m_ScenePaths.emplace(path, bundle);
            m_SceneNames.emplace(SceneNameOf(path), bundle);
            continue;
        }
        if (byPath != m_ScenePaths.end() && byPath->second == bundle)
            m_ScenePaths.erase(byPath);
        auto byName = m_SceneNames.find(SceneNameOf(path));
        if (byName != m_SceneNames.end() && byName->second == bundle)
            m_SceneNames.erase(byName);
    }
}

void AssetBundleManager::RegisterRequest(AssetBundleHeldObjects* request)
{
    if (request == nullptr)
        return;
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    m_Requests.insert(request);
}

void AssetBundleManager::UnregisterRequest(AssetBundleHeldObjects* request)
{
    if (request == nullptr)
        return;
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    m_Requests.erase(request);
}

void AssetBundleManager::GetLoadedAssetBundles(std::vector<LoadedBundle>& out)
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    out = m_LoadedBundles;
}

void AssetBundleManager::FindSceneBundle(const CoreString& name, AssetBundle*& bundle, CoreString& scenePath) const
{
    if (!HasSlash(name))
    {
        auto found = m_SceneNames.find(name);
        if (found == m_SceneNames.end())
            return;
        bundle = found->second;
        for (const auto& entry : bundle->m_Container)
        {
            const CoreString sceneName = SceneNameOf(entry.first);
            if (sceneName.size() == name.size() && StrICmp(sceneName.c_str(), name.c_str()) == 0)
            {
                scenePath = entry.first;
                break;
            }
        }
        return;
    }
    // The build settings complete a bare name to its project path (a complete path comes back unchanged).
    CoreString (*const toPath)(const CoreString&) = GetSceneManagerServices().sceneNameToPath;
    const CoreString key = toPath != nullptr ? toPath(name) : name;
    auto found = m_ScenePaths.find(key);
    if (found == m_ScenePaths.end())
        return;
    bundle = found->second;
    scenePath = found->first;
}

bool AssetBundleManager::GetSceneFiles(const CoreString& name, CoreString& scenePath, CoreString& levelPath,
                                       CoreString& sharedAssetsPath)
{
    CoreString folder;
    CoreString level;
    CoreString shared;
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        AssetBundle* bundle = nullptr;
        FindSceneBundle(name, bundle, scenePath);
        if (bundle == nullptr || bundle->m_Archive == nullptr || !bundle->m_Archive->IsDirectoryRead() ||
            bundle->m_Archive->GetNodes().empty())
            return false;
        folder = GetInternalBundleFolderName(bundle->m_Archive->GetNodes()[0].path);
        CoreString hash;
        if (bundle->TryGetSceneHash(scenePath, hash))
        {
            // The value becomes a file name inside the archive's folder: anything that could leave it is
            // refused and the scene is not found.
            if (!IsSafeSceneHashValue(hash))
                return false;
            level = hash;
            shared = CoreString(folder.c_str(), folder.size() > 0 ? folder.size() - 1 : 0);
        }
        else
        {
            level = CoreString("BuildPlayer-") + SceneNameOf(name);
            shared = level;
        }
    }
    const CoreString base = AppendPathName(CoreString(kArchiveMountPrefix), folder);
    levelPath = AppendPathName(base, level);
    sharedAssetsPath = AppendPathNameExtension(AppendPathName(base, shared), "sharedAssets");
    return true;
}

void AssetBundleManager::CollectObjectsHeldByRequests(dynamic_array<InstanceID>& out)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    if (m_Requests.empty())
        return;
    std::set<InstanceID> held;
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (const AssetBundleHeldObjects* request : m_Requests)
    {
        if (!request->IsRequestDone())
            continue;
        ids.clear();
        request->AppendHeldObjects(ids);
        held.insert(ids.begin(), ids.end());
    }
    for (InstanceID id : held)
        out.push_back(id);
}

AssetBundle* AssetBundleManager::FindBundleForObject(InstanceID id, const AssetBundle* bundle,
                                                     const DependencyNames* names, dynamic_array<InstanceID>& found,
                                                     bool lockHeld)
{
    if (!lockHeld)
        m_Lock.ReadLock();
    AssetBundle* result = nullptr;
    if (bundle != nullptr && bundle->CollectPreloadForAsset(id, found))
        result = const_cast<AssetBundle*>(bundle);
    else if (names != nullptr)
    {
        for (const SharedConstString& name : *names)
        {
            AssetBundle* candidate = FindLoadedBundle(NameOf(name));
            if (candidate != nullptr && candidate->CollectPreloadForAsset(id, found))
            {
                result = candidate;
                break;
            }
        }
    }
    if (!lockHeld)
        m_Lock.ReadUnlock();
    return result;
}

// Closes ids over the preload slices of loaded bundles: an explicit work stack (no recursion however long the
// dependency chains), each id searched once, objects already in memory end their path.
void AssetBundleManager::CollectPreloadClosure(const AssetBundle* bundle, const DependencyNames* names,
                                               dynamic_array<InstanceID>& ids, bool lockHeld)
{
    // Every id seen, once: a hash set for membership, the list for the sorted result.
    std::unordered_set<InstanceID> seen;
    dynamic_array<InstanceID> order(kMemTempAlloc);
    seen.reserve(ids.size() * 2);
    std::vector<WorkEntry> work;
    auto queue = [&](const dynamic_array<InstanceID>& list, const AssetBundle* from, const DependencyNames* via) {
        for (InstanceID id : list)
        {
            if (!seen.insert(id).second)
                continue;
            order.push_back(id);
            if (!IsObjectInMemory(id))
                work.push_back(WorkEntry{id, from, via});
        }
    };
    queue(ids, bundle, names);
    dynamic_array<InstanceID> found(kMemTempAlloc);
    while (!work.empty())
    {
        const WorkEntry entry = work.back();
        work.pop_back();
        found.clear();
        AssetBundle* holder = FindBundleForObject(entry.id, entry.bundle, entry.names, found, lockHeld);
        if (holder != nullptr)
            queue(found, holder, &holder->m_Dependencies);
    }
    std::sort(order.begin(), order.end());
    ids.resize_uninitialized(order.size());
    std::copy(order.begin(), order.end(), ids.begin());
}

void AssetBundleManager::CollectPreloadForBundleNames(const AssetBundle* bundle, const DependencyNames* names,
                                                      dynamic_array<InstanceID>& ids, bool scriptsOnly, bool lockHeld)
{
    if (ids.empty() || (bundle != nullptr && bundle->m_ExplicitDataLayout))
        return;
    CollectPreloadClosure(bundle, names, ids, lockHeld);
    SortInstanceIDsForLoading(ids, scriptsOnly);
}

void AssetBundleManager::CollectPreloadForRequest(const InstanceID* bundleId, dynamic_array<InstanceID>& ids,
                                                  bool scriptsOnly)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    const InstanceID id = bundleId != nullptr ? *bundleId : 0;
    if (id == 0 || !IsObjectInMemory(id))
    {
        WarningString(kAssetBundleAlreadyUnloadedMessage);
        return;
    }
    const AssetBundle* bundle = nullptr;
    {
        ObjectMapAutoLock mapLock;
        Object* object = FindInstanceIDInObjectMap(id);
        if (object != nullptr && object->IsDerivedFrom(AssetBundle::GetClassType()))
            bundle = static_cast<const AssetBundle*>(object);
    }
    if (bundle != nullptr)
    {
        if (ids.empty() || bundle->m_ExplicitDataLayout)
            return;
        CollectPreloadClosure(bundle, &bundle->m_Dependencies, ids, true);
        SortInstanceIDsForLoading(ids, scriptsOnly);
        return;
    }
    if (ids.empty())
        return;
    CollectPreloadClosure(nullptr, nullptr, ids, true);
    SortInstanceIDsForLoading(ids, scriptsOnly);
}
