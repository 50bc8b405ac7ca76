// Unloading asset bundles: the reverse of loading. The bundle leaves the registry, optionally takes the
// objects loaded from it along, closes its serialized files, is destroyed, its files leave "archive:/", the
// archive is released and the bundle's copy of its data is handed back to the cache or deleted.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Strings/CoreString.h"

class AssetBundle;

extern const char* const kResourceFileAlreadyUnloadedMessage; // "Resource file has already been unloaded."

// forgetObjectIdentities false keeps the instance ids of the files' objects (patching reloads them there).
void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllLoadedObjects, bool forgetObjectIdentities = true);
// Every registered bundle in name order.
void UnloadAllAssetBundles(bool unloadAllLoadedObjects);
void GetAllLoadedAssetBundles(std::vector<AssetBundle*>& out);
// Deletes the objects of the file that are in memory, except keep (the bundle being unloaded, deleted last);
// run-time components of its GameObjects go first.
void DestroyObjectsOfSerializedFile(const CoreString& path, InstanceID keep = 0);
void CloseSerializedFiles(const std::vector<CoreString>& paths);

// The paths under "archive:/" of the archive's serialized files, in directory order.
class ArchiveReader;
std::vector<CoreString> GetBundleSerializedFilePaths(const ArchiveReader& archive);
// Removes the archive's files from "archive:/" (the archive stays referenced).
void UnmountBundleArchiveFiles(ArchiveReader* archive);
// Gives up a data folder a bundle or an operation owned: a cached copy goes back to the caching manager, a
// converted copy under "mem:/" is deleted and the memory file system released.
void ReleaseBundleDataFolder(const CoreString& path, bool inCache);
