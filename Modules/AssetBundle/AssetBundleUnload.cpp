#include "Modules/AssetBundle/AssetBundleUnload.h"

#include <set>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Caching/CachingManager.h"
#include "Runtime/Loading/UploadFenceServices.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveRedirectFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

const char* const kResourceFileAlreadyUnloadedMessage = "Resource file has already been unloaded.";

std::vector<CoreString> GetBundleSerializedFilePaths(const ArchiveReader& archive)
{
    std::vector<CoreString> paths;
    const ArchiveNodeTable& nodes = archive.GetNodes();
    if (nodes.empty())
        return paths;
    for (const ArchiveNode& node : nodes)
        if ((node.flags & kNodeSerializedFile) != 0)
            paths.push_back(GetBundleArchiveFilePath(nodes[0].path, node.path));
    return paths;
}

void UnmountBundleArchiveFiles(ArchiveReader* archive)
{
    if (archive == nullptr)
        return;
    ArchiveRedirectFileSystemHandler* router = GetArchiveRedirectFileSystem();
    router->UnmountArchive(archive);
    router->UnmountIfUnused();
}

void ReleaseBundleDataFolder(const CoreString& path, bool inCache)
{
    if (path.empty())
        return;
    if (inCache)
    {
        GetCachingManager().ReleaseBundleInUse(path);
        return;
    }
    DeleteFileOrDirectory(path);
    GetFileSystem().ReleaseMemoryFileSystem();
}

void DestroyObjectsOfSerializedFile(const CoreString& path, InstanceID keep)
{
    std::set<InstanceID> ids;
    GetSerializedObjectManager().CollectLoadedInstanceIDsOfFile(path, ids);
    ids.erase(keep);
    ObjectMapAutoLock lock;
    for (InstanceID id : ids)
    {
        Object* object = FindInstanceIDInObjectMap(id);
        if (object == nullptr || !object->IsDerivedFrom(GameObject::GetClassType()))
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(object);
        for (int i = gameObject.GetComponentCount() - 1; i >= 0; --i)
        {
            Object* component = gameObject.GetComponentPtrAtIndex(i);
            if (component == nullptr || component->IsPersistent())
                continue;
            gameObject.RemoveComponentAtIndex(i);
            DeleteObjectMapAlreadyLocked(component);
        }
    }
    for (InstanceID id : ids)
        DeleteObjectMapAlreadyLocked(FindInstanceIDInObjectMap(id));
}

void CloseSerializedFiles(const std::vector<CoreString>& paths)
{
    for (const CoreString& path : paths)
        GetSerializedObjectManager().UnloadFile(path, true);
}

void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllLoadedObjects, bool forgetObjectIdentities)
{
    if (bundle == nullptr)
        return;
    if (AssetBundleManager* manager = GetAssetBundleManager())
        manager->UnregisterAssetBundle(bundle);
    ArchiveReader* archive = bundle->m_Archive;
    if (archive == nullptr)
    {
        ErrorString(kResourceFileAlreadyUnloadedMessage);
        return;
    }
    const CoreString dataPath = bundle->m_DataPath;
    const bool dataInCache = bundle->m_DataInCache;
    SerializedObjectManager& objects = GetSerializedObjectManager();
    const ArchiveNodeTable& nodes = archive->GetNodes();
    std::vector<CoreString> serializedFiles;
    for (const ArchiveNode& node : nodes)
    {
        const CoreString path = GetBundleArchiveFilePath(nodes[0].path, node.path);
        if ((node.flags & kNodeSerializedFile) != 0)
        {
            if (unloadAllLoadedObjects)
                DestroyObjectsOfSerializedFile(path, bundle->GetInstanceID());
            if (forgetObjectIdentities)
                objects.ForgetFileInstanceIDs(path);
            serializedFiles.push_back(path);
        }
        if (GetUploadFenceServices().closeFile != nullptr)
            GetUploadFenceServices().closeFile(path.c_str());
    }
    bundle->m_Archive = nullptr;
    bundle->m_DataPath.clear();
    DeleteObjectByInstanceID(bundle->GetInstanceID(), forgetObjectIdentities);
    CloseSerializedFiles(serializedFiles);
    UnmountBundleArchiveFiles(archive);
    archive->Release();
    ReleaseBundleDataFolder(dataPath, dataInCache);
}

void GetAllLoadedAssetBundles(std::vector<AssetBundle*>& out)
{
    out.clear();
    AssetBundleManager* manager = GetAssetBundleManager();
    if (manager == nullptr)
        return;
    std::vector<AssetBundleManager::LoadedBundle> loaded;
    manager->GetLoadedAssetBundles(loaded);
    for (const AssetBundleManager::LoadedBundle& entry : loaded)
        out.push_back(entry.second);
}

void UnloadAllAssetBundles(bool unloadAllLoadedObjects)
{
    std::vector<AssetBundle*> bundles;
    GetAllLoadedAssetBundles(bundles);
    for (AssetBundle* bundle : bundles)
        UnloadAssetBundle(bundle, unloadAllLoadedObjects, true);
}
